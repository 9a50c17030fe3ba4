#pragma once

#include <QString>

// The statement, run each time a page's objects are attached (VNAWebView), that gives
// MODEL's array calls their two-argument forms (recalculating) on top of the model's
// three-argument slots, with every other member of MODEL reached as it is. The model has one slot per name: the page's script engine
// converts a call's arrays once for every slot of the name that could take the call, and a
// slot with fewer parameters takes a longer call too.
inline QString modelCallForms()
{
    // The model object's own members cannot be replaced from a script: MODEL becomes an
    // object that inherits them and adds the short forms.
    return QStringLiteral(
        "if (typeof MODEL !== 'undefined' && MODEL !== null) MODEL = (function (model) {"
        " var forms = Object.create(model);"
        " ['SetData', 'SetDataWait'].forEach(function (name) {"
        "  if (typeof model[name] !== 'function') return;"
        "  forms[name] = function (key, list, recalculate) {"
        "   return model[name](key, list, arguments.length < 3 ? true : recalculate); }; });"
        " return forms; })(MODEL);");
}
