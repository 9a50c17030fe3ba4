// Small helpers every page uses.

// Waits `ms` milliseconds while the window stays responsive; false when the operator
// rejected the message window during the wait.
function sleep(ms) {
    return ENGINE.sleepJs(ms, true);
}

function parseBool(value) {
    if (typeof value === 'boolean')
        return value;
    var text = String(value === null || value === undefined ? '' : value).toLowerCase();
    return !(text === '' || text === '0' || text === 'false');
}

function isEmptyArray(value) {
    return !(value instanceof Array) || value.length === 0;
}

function isEmptyObject(value) {
    if (value === null || typeof value !== 'object')
        return true;
    for (var key in value) {
        if (Object.prototype.hasOwnProperty.call(value, key))
            return false;
    }
    return true;
}

// A new object with the properties of every argument, later ones winning.
function object_concat() {
    var result = {};
    for (var i = 0; i < arguments.length; ++i) {
        var part = arguments[i];
        for (var key in part) {
            if (Object.prototype.hasOwnProperty.call(part, key))
                result[key] = part[key];
        }
    }
    return result;
}

// Adds the own properties of `part` to `target`, later ones winning, and returns `target`:
// a page object too long for one file is written in several, each adding its members to the
// object the first one made.
function extendObject(target, part) {
    for (var key in part) {
        if (Object.prototype.hasOwnProperty.call(part, key))
            target[key] = part[key];
    }
    return target;
}

function replaceSpaceWithNbsp(text) {
    return String(text).replace(/ /g, '\u00a0');
}

// Elements built from text only: whatever the text holds, it is never read as markup.
function createTextElement(tag, text, className) {
    var element = document.createElement(tag);
    if (className)
        element.className = className;
    element.appendChild(document.createTextNode(text === null || text === undefined ? '' : String(text)));
    return element;
}

function InsertBR(parent) {
    return parent.appendChild(document.createElement('br'));
}

function InsertH2(parent, text) {
    return parent.appendChild(createTextElement('h2', text));
}

var Logger = {
    log: function (text) { ENGINE.ShowLogFromJs(String(text)); },
    warning: function (text) { ENGINE.ShowWarningInQt(String(text)); }
};

// A signature or stamp file's SVG text as a picture. An SVG shown as an image runs none of its
// scripts and loads nothing, which it would do placed into the page as markup. An empty text
// gives an image without source.
function svgImage(text) {
    var image = document.createElement('img');
    if (text) {
        // btoa takes bytes: the text goes in as UTF-8.
        image.src = 'data:image/svg+xml;base64,' + btoa(unescape(encodeURIComponent(String(text))));
    }
    return image;
}

// A section with a heading that opens and closes its content: `parent` gets the heading and
// the content element, which the caller fills. Opened when `open` is true.
function Spoiler(parent, title, open) {
    this.element = parent.appendChild(document.createElement('div'));
    this.element.className = 'spoiler';
    this.heading = this.element.appendChild(createTextElement('div', title, 'spoiler_heading'));
    this.content = this.element.appendChild(document.createElement('div'));
    this.content.className = 'spoiler_content';
    var self = this;
    this.heading.onclick = function () { self.setOpen(!self.open); };
    this.setOpen(open !== false);
}

Spoiler.prototype.setOpen = function (open) {
    this.open = !!open;
    this.content.style.display = this.open ? '' : 'none';
};

function expandSpoiler(spoiler) {
    spoiler.setOpen(true);
}

function noExpandSpoiler(spoiler) {
    spoiler.setOpen(false);
}
