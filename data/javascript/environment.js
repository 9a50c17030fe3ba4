// The environmental conditions of a report: the temperature-and-humidity table. Its values
// are [temperature in degrees Celsius, relative humidity in percent]; the uncertainty page
// keeps them in its item, and certificates show them.

var TemperatureTable = {
    DEFAULTS: [23, 50],
    // Where the page that keeps the table stores it, as JSON.
    SAVED: 'item[Uncertainties]/initialization/temperature_table',
    DECIMALS: [2, 1],
    UNITS: ['\u00b0C', '%'],

    // The kept values when they are at least two finite numbers, else the defaults.
    values: function () {
        var saved = Convert.JSON_parse(String(REPORT.GetData(TemperatureTable.SAVED) || ''));
        if (saved instanceof Array && saved.length >= 2) {
            var numbers = saved.map(configNumber);
            if (!isNaN(numbers[0]) && !isNaN(numbers[1]))
                return numbers;
        }
        return TemperatureTable.DEFAULTS.slice();
    },

    // Value `index` (0 temperature, 1 humidity) with its decimals and unit, as "23.00 °C".
    text: function (values, index) {
        return values[index].toFixed(TemperatureTable.DECIMALS[index]) + '\u00a0' + TemperatureTable.UNITS[index];
    },

    // The table in the element `elementId`: caption and value per row; with `onChange` the
    // values are inputs, and a valid change calls onChange(values) with both values.
    show: function (elementId, values, onChange) {
        var target = document.getElementById(elementId);
        while (target.firstChild)
            target.removeChild(target.firstChild);
        var table = target.appendChild(document.createElement('table'));
        table.setAttribute('type', 'data_table');
        var body = table.appendChild(document.createElement('tbody'));
        var current = values.slice();
        ['Temperature', 'Humidity'].forEach(function (caption, index) {
            var row = body.appendChild(document.createElement('tr'));
            row.appendChild(createTextElement('td', L(caption) + ', ' + TemperatureTable.UNITS[index]));
            var cell = row.appendChild(document.createElement('td'));
            if (!onChange) {
                cell.textContent = current[index].toFixed(TemperatureTable.DECIMALS[index]);
                return;
            }
            var input = cell.appendChild(document.createElement('input'));
            input.value = current[index].toFixed(TemperatureTable.DECIMALS[index]);
            input.oninput = function () {
                var value = configNumber(input.value.replace(',', '.').replace(/^\s+|\s+$/g, ''));
                input.className = isNaN(value) ? 'invalid' : '';
                if (isNaN(value))
                    return;
                current[index] = value;
                onChange(current.slice());
            };
        });
        return table;
    }
};
