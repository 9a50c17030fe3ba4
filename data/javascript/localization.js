// The page whose table L reads on the main table page, whose qt_LOCALIZATION holds every
// page's table by page number; null: the main table's own (qt_id).
var qt_LocalizationPage = null;

// The table L reads: the page's own, or on the main table the one of the page in hand.
function localizationTable() {
    if (typeof qt_LOCALIZATION === 'undefined' || !qt_LOCALIZATION)
        return null;
    var page = qt_LocalizationPage !== null ? qt_LocalizationPage : (typeof qt_id === 'number' ? qt_id : null);
    var table = page === null ? undefined : qt_LOCALIZATION[String(page)];
    return table && typeof table === 'object' ? table : qt_LOCALIZATION;
}

// Page texts. A page's own table (qt_LOCALIZATION, from its template's local.local) comes
// first, then the table every page shares (qt_SHARED_LOCALIZATION); a key found in neither
// is shown as it is, so a missing text is visible instead of blank.
function L(key) {
    var table = localizationTable();
    if (table && Object.prototype.hasOwnProperty.call(table, key))
        return String(table[key]);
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
