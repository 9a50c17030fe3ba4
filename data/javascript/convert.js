// Unit conversions and the number lists analyzers answer with.

var Convert = {
    // Megahertz to hertz, for one number or a list.
    MHzToHz: function (value) {
        if (value instanceof Array)
            return value.map(function (v) { return v * 1e6; });
        return value * 1e6;
    },
    // Hertz to megahertz, element by element.
    ArrayHzToMHz: function (list) {
        return list.map(function (v) { return v / 1e6; });
    },
    // 20·log10 of a linear magnitude.
    linearToDb: function (value) {
        return 20 * Math.log(value) / Math.LN10;
    },
    dBToLinear: function (value) {
        return Math.pow(10, value / 20);
    },
    // JSON text to a value; null for anything that is not JSON. Report texts are data:
    // they are read with JSON.parse only, never evaluated.
    JSON_parse: function (text) {
        if (typeof text !== 'string' || text.length === 0)
            return null;
        try {
            return JSON.parse(text);
        } catch (e) {
            return null;
        }
    },
    // A configuration's list of rows ("[[a, b], [c, d]]"); the waveguide configurations write
    // the rows alone, without the enclosing brackets ("[a,b],[c,d]"), and read the same. null
    // for anything else.
    rows: function (text) {
        var isRows = function (value) { return value instanceof Array && value.length > 0 && value[0] instanceof Array; };
        var value = Convert.JSON_parse(text);
        if (isRows(value) || (value instanceof Array && value.length === 0))
            return value;
        value = typeof text === 'string' && /^\s*\[/.test(text) ? Convert.JSON_parse('[' + text + ']') : null;
        return isRows(value) ? value : null;
    }
};

// `values` when it is a non-empty list of finite numbers, of `count` numbers when `count` is
// given; null otherwise. Saved and answered lists are checked with it before they are used.
function finiteNumbers(values, count) {
    if (!(values instanceof Array) || values.length === 0 || (count !== undefined && values.length !== count))
        return null;
    for (var i = 0; i < values.length; ++i) {
        if (typeof values[i] !== 'number' || !isFinite(values[i]))
            return null;
    }
    return values;
}

function DBtoLIN(value) {
    return Convert.dBToLinear(value);
}

// Whether `f` lies in the band [start, stop]; the first band of a list also holds its start.
Math.InBand = function (f, start, stop, first) {
    return (f > start || (first && f === start)) && f <= stop;
};

// "1.5E+06,2,..." as answered by an analyzer to a list of numbers; an empty or blank answer
// gives an empty list, an item that is no number gives NaN.
function convertAnalyzerDataToNumArray(text) {
    var trimmed = String(text === null || text === undefined ? '' : text).replace(/^\s+|\s+$/g, '');
    if (trimmed.length === 0)
        return [];
    return convertStringArrayToNumberArray(trimmed.split(','));
}

function convertStringArrayToNumberArray(items) {
    var result = new Array(items.length);
    for (var i = 0; i < items.length; ++i) {
        var text = String(items[i]);
        var value = Number(text);
        // Number() skips the blanks around a number and reads a blank item as 0: a blank
        // item is no number. Any other text that reads as 0 has a '0' in it.
        result[i] = value === 0 && text.indexOf('0') < 0 ? NaN : value;
    }
    return result;
}
