// Dates of the pages. The report writes dates as "dd.MM.yyyy"; all arithmetic runs on UTC
// midnights, so a local clock change never shifts a day.

var DAY_MS = 86400000;

// The UTC time of the date `text` holds: "d.M.yyyy" (the report's form) or "yyyy-M-d"; NaN
// when it holds anything else or a day that does not exist (31.02.2024).
function dateTime(text) {
    var s = String(text === null || text === undefined ? '' : text).replace(/^\s+|\s+$/g, '');
    var m = /^(\d{1,2})\.(\d{1,2})\.(\d{4})$/.exec(s);
    var day, month, year;
    if (m) {
        day = Number(m[1]);
        month = Number(m[2]);
        year = Number(m[3]);
    } else {
        m = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(s);
        if (!m)
            return NaN;
        year = Number(m[1]);
        month = Number(m[2]);
        day = Number(m[3]);
    }
    var date = new Date(0);
    date.setUTCFullYear(year, month - 1, day);
    if (date.getUTCFullYear() !== year || date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day)
        return NaN;
    return date.getTime();
}

// The UTC time `time` in the report's form.
function dateText(time) {
    var date = new Date(time);
    var two = function (n) { return (n < 10 ? '0' : '') + n; };
    var year = String(date.getUTCFullYear());
    while (year.length < 4)
        year = '0' + year;
    return two(date.getUTCDate()) + '.' + two(date.getUTCMonth() + 1) + '.' + year;
}

// The date `text` holds in the report's form; "" when it holds no date.
function dateConvert(text) {
    var time = dateTime(text);
    return isNaN(time) ? '' : dateText(time);
}

// The date `days` days after the date `text` holds, in the report's form; "" when it holds none.
function dateAddDays(text, days) {
    var time = dateTime(text);
    return isNaN(time) ? '' : dateText(time + days * DAY_MS);
}

// A calibration is due again 365 days after it was made (a leap day counts as a day).
var CALIBRATION_INTERVAL_DAYS = 365;

function nextCalibrationDate(text) {
    return dateAddDays(text, CALIBRATION_INTERVAL_DAYS);
}

// A date field: a text input with a calendar that the button beside it opens. The input
// shows `value` (any form dateConvert reads); onChange(text) runs with the date in the
// report's form when a valid date is typed or picked, and with "" when the field is emptied.
// A text that is no date is marked and not passed on.
function DateInput(parent, id, value, onChange) {
    this.onChange = onChange;
    this.element = parent.appendChild(document.createElement('span'));
    this.element.className = 'date-input-field';
    this.input = this.element.appendChild(document.createElement('input'));
    this.input.type = 'text';
    this.input.id = id;
    this.input.size = 10;
    this.input.value = dateConvert(value) || String(value || '');
    this.button = this.element.appendChild(createTextElement('button', '\u25be', 'date-input-button'));
    this.button.type = 'button';
    this.calendar = this.element.appendChild(document.createElement('div'));
    this.calendar.className = 'date-input';
    this.calendar.style.display = 'none';
    this.calendar.style.position = 'absolute';
    var self = this;
    this.input.oninput = function () { self.typed(); };
    this.button.onclick = function () { self.toggle(); };
}

DateInput.DAYS = {
    en: ['Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa', 'Su'],
    ru: ['\u041f\u043d', '\u0412\u0442', '\u0421\u0440', '\u0427\u0442', '\u041f\u0442', '\u0421\u0431',
         '\u0412\u0441']
};

DateInput.prototype.typed = function () {
    var text = this.input.value.replace(/^\s+|\s+$/g, '');
    var date = dateConvert(text);
    this.input.className = text !== '' && date === '' ? 'invalid' : '';
    if (text === '' || date !== '')
        this.onChange(date);
};

// The date shown, in the report's form ("" when the field holds none).
DateInput.prototype.value = function () {
    return dateConvert(this.input.value);
};

DateInput.prototype.setValue = function (text) {
    this.input.value = dateConvert(text);
    this.input.className = '';
};

DateInput.prototype.pick = function (time) {
    this.input.value = dateText(time);
    this.input.className = '';
    this.calendar.style.display = 'none';
    this.onChange(this.input.value);
};

DateInput.prototype.toggle = function () {
    if (this.calendar.style.display !== 'none') {
        this.calendar.style.display = 'none';
        return;
    }
    var shown = dateTime(this.input.value);
    var now = new Date();
    var today = Date.UTC(now.getFullYear(), now.getMonth(), now.getDate());
    var start = new Date(isNaN(shown) ? today : shown);
    this.showMonth(start.getUTCFullYear(), start.getUTCMonth(), today);
    this.calendar.style.display = '';
};

// The month as six weeks from Monday, with arrows to the months beside it.
DateInput.prototype.showMonth = function (year, month, today) {
    var self = this;
    var calendar = this.calendar;
    while (calendar.firstChild)
        calendar.removeChild(calendar.firstChild);
    var head = calendar.appendChild(document.createElement('div'));
    var previous = head.appendChild(createTextElement('span', '\u25c0', 'arrow'));
    var first = new Date(Date.UTC(year, month, 1));
    head.appendChild(createTextElement('span', ' ' + dateText(first.getTime()).substring(3) + ' '));
    var next = head.appendChild(createTextElement('span', '\u25b6', 'arrow'));
    previous.onclick = function () { self.showMonth(month === 0 ? year - 1 : year, (month + 11) % 12, today); };
    next.onclick = function () { self.showMonth(month === 11 ? year + 1 : year, (month + 1) % 12, today); };

    var table = calendar.appendChild(document.createElement('table'));
    var names = DateInput.DAYS[document.documentElement.lang === 'ru' ? 'ru' : 'en'];
    var row = table.appendChild(document.createElement('tr'));
    names.forEach(function (name) { row.appendChild(createTextElement('th', name)); });
    var selected = dateTime(this.input.value);
    var offset = (first.getUTCDay() + 6) % 7;
    var time = first.getTime() - offset * DAY_MS;
    for (var week = 0; week < 6; ++week) {
        row = table.appendChild(document.createElement('tr'));
        for (var d = 0; d < 7; ++d, time += DAY_MS) {
            var cell = row.appendChild(createTextElement('td', String(new Date(time).getUTCDate())));
            var classes = [];
            if (new Date(time).getUTCMonth() !== month)
                classes.push('other-month');
            if (time === today)
                classes.push('today');
            if (time === selected)
                classes.push('selected');
            cell.className = classes.join(' ');
            cell.onclick = (function (t) { return function () { self.pick(t); }; })(time);
        }
    }
};
