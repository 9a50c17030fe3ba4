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

// A wizard: one step at a time, each with a title, an instruction text and a button that
// runs it. The wizard moves to the next step only when the step's run() returned true; the
// step list lets the operator jump to any step.
// steps: [{title, text, button, run}]
function Wizard(elementId, steps) {
    this.element = document.getElementById(elementId);
    this.steps = steps;
    this.current = 0;
    var self = this;
    this.selector = new Combobox(elementId, L('Step'), steps.map(function (step) { return step.title; }),
                                 function (index) { self.setStep(index); });
    this.text = this.element.appendChild(createTextElement('p', '', 'wizard_text'));
    this.button = this.element.appendChild(document.createElement('button'));
    this.button.onclick = function () { self.runStep(); };
    this.setStep(0);
}

Wizard.prototype.setStep = function (index) {
    if (index < 0 || index >= this.steps.length)
        return;
    this.current = index;
    this.selector.select.selectedIndex = index;
    this.text.textContent = this.steps[index].text || '';
    this.button.textContent = this.steps[index].button || this.steps[index].title;
};

// Runs the current step; true when it succeeded.
Wizard.prototype.runStep = function () {
    var ok = this.steps[this.current].run() === true;
    if (ok && this.current + 1 < this.steps.length)
        this.setStep(this.current + 1);
    return ok;
};

Wizard.prototype.reset = function () {
    this.setStep(0);
};
