#pragma once

#include <QString>

// One row of the test navigation list: a test page, a splitter or a title.
struct TemplateViewItem
{
    enum Type {
        VIEW_TEMPLATE = 0, // a test page
        VIEW_SPLITTER = 1, // a spacer that is not a title
        VIEW_TITLE = 2,    // a title spacer
    };

    int type = VIEW_TEMPLATE;
    // A page's index among the pages; a spacer's position in the navigation list
    // (pages and spacers counted from 0).
    int index = 0;
    // The page's short name, the localised title of a title spacer, empty for a splitter.
    QString name;
};
