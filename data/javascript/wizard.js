// Operator controls: a choice list with a hint, and step-by-step wizards.

// A hint and a choice list in the element `elementId`; onChange(index) follows a choice.
function Combobox(elementId, hint, items, onChange) {
    this.element = document.getElementById(elementId);
    this.element.appendChild(createTextElement('span', hint, 'hint'));
    this.select = this.element.appendChild(document.createElement('select'));
    var self = this;
    items.forEach(function (item, index) {
        var option = self.select.appendChild(createTextElement('option', item));
        option.value = String(index);
    });
    this.select.onchange = function () {
        if (onChange)
            onChange(self.select.selectedIndex);
    };
}

Combobox.prototype.choose = function (index) {
    this.select.selectedIndex = index;
    if (this.select.onchange)
        this.select.onchange();
};

// A wizard: one step at a time, each with a title, an instruction text and the buttons that
// run it. The wizard moves to the next step only when a button's run() returned true; the
// step list lets the operator jump to any step.
// steps: [{title, text, button, run}] for one button, or [{title, text, buttons: [{text,
// run}, ...]}] for several (a step whose buttons each do part of it: a run returns true once
// the whole step is done). A "<br>" in a button text breaks the line.
// options.locked: a step opens only once the step before it has succeeded (the list offers
// the others, but choosing them keeps the current step).
function Wizard(elementId, steps, options) {
    this.element = document.getElementById(elementId);
    this.steps = steps;
    this.current = 0;
    this.locked = !!(options && options.locked);
    // Steps open in locked mode: 0 ... reached.
    this.reached = 0;
    var self = this;
    this.selector = new Combobox(elementId, L('Step'), steps.map(function (step) { return step.title; }),
                                 function (index) { self.setStep(index); });
    this.text = this.element.appendChild(createTextElement('p', '', 'wizard_text'));
    this.buttonBox = this.element.appendChild(document.createElement('span'));
    this.buttons = [];
    this.button = null;
    this.setStep(0);
}

// The buttons of a step as {text, run}.
Wizard.prototype.buttonsOf = function (step) {
    return step.buttons || [{ text: step.button || step.title, run: step.run }];
};

Wizard.prototype.setStep = function (index) {
    if (index < 0 || index >= this.steps.length)
        return;
    if (this.locked && index > this.reached) {
        this.selector.select.selectedIndex = this.current;
        return;
    }
    this.current = index;
    this.selector.select.selectedIndex = index;
    this.text.textContent = this.steps[index].text || '';
    while (this.buttonBox.firstChild)
        this.buttonBox.removeChild(this.buttonBox.firstChild);
    var self = this;
    this.buttons = this.buttonsOf(this.steps[index]).map(function (entry, n) {
        var button = self.buttonBox.appendChild(document.createElement('button'));
        String(entry.text || '').split('<br>').forEach(function (line, k) {
            if (k > 0)
                button.appendChild(document.createElement('br'));
            button.appendChild(document.createTextNode(line));
        });
        button.onclick = function () { return self.runStep(n); };
        return button;
    });
    this.button = this.buttons[0] || null;
};

// Runs button `buttonIndex` (the first when not given) of the current step; true when the
// step succeeded.
Wizard.prototype.runStep = function (buttonIndex) {
    var entry = this.buttonsOf(this.steps[this.current])[buttonIndex || 0];
    var ok = !!entry && entry.run() === true;
    if (ok)
        this.reached = Math.max(this.reached, this.current + 1);
    if (ok && this.current + 1 < this.steps.length)
        this.setStep(this.current + 1);
    return ok;
};

// Locked mode: the first `count` steps are done (a reopened report); shows the next one.
Wizard.prototype.unlock = function (count) {
    this.reached = Math.max(0, Math.min(count, this.steps.length - 1));
    this.setStep(this.reached);
};

Wizard.prototype.reset = function () {
    this.reached = 0;
    this.setStep(0);
};
