// Page texts. A page's own table (qt_LOCALIZATION, from its template's local.local) comes
// first, then the table every page shares (qt_SHARED_LOCALIZATION); a key found in neither
// is shown as it is, so a missing text is visible instead of blank.
function L(key) {
    if (typeof qt_LOCALIZATION !== 'undefined' && Object.prototype.hasOwnProperty.call(qt_LOCALIZATION, key))
        return String(qt_LOCALIZATION[key]);
    if (typeof qt_SHARED_LOCALIZATION !== 'undefined'
        && Object.prototype.hasOwnProperty.call(qt_SHARED_LOCALIZATION, key))
        return String(qt_SHARED_LOCALIZATION[key]);
    return String(key);
}

// The text of `key` with $1, $2 ... replaced by the further arguments, in order. A
// placeholder without an argument stays as written.
function LS(key) {
    var args = arguments;
    return L(key).replace(/\$(\d+)/g, function (whole, digits) {
        var index = parseInt(digits, 10);
        return index >= 1 && index < args.length ? String(args[index]) : whole;
    });
}
