/*
 * Builds a LaunchOptions value from independent lookups over the argument list, so the order of
 * different switches does not matter. Plain switches are compared with whole arguments. Value
 * switches go through two prefix helpers, one telling whether the switch is present and the other
 * fetching the text after it.
 */
#include "LaunchOptions.h"

namespace {

// The rest of the first argument that starts with `prefix`; empty when none does.
QString valueOf(const QStringList& arguments, const QString& prefix)
{
    for (const QString& argument : arguments) {
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    }
    return QString();
}

// Needed beside valueOf because "-mode:" with nothing after it is present yet yields an empty
// string, just as a missing switch does.
bool hasPrefixed(const QStringList& arguments, const QString& prefix)
{
    for (const QString& argument : arguments) {
        if (argument.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

LaunchOptions LaunchOptions::fromArguments(const QStringList& arguments)
{
    LaunchOptions options;
    options.debug = arguments.contains(QStringLiteral("-debug"));
    options.webDebug = arguments.contains(QStringLiteral("-web_debug"));

    options.configNameGiven = hasPrefixed(arguments, QStringLiteral("-mode:"));
    options.configName = valueOf(arguments, QStringLiteral("-mode:"));
    options.russian = arguments.contains(QStringLiteral("-RU"));
    options.demo = arguments.contains(QStringLiteral("-demo"));

    const bool typeGiven = hasPrefixed(arguments, QStringLiteral("-type:"));
    options.reportType = valueOf(arguments, QStringLiteral("-type:"));
    options.open = arguments.contains(QStringLiteral("-open"));
    // The "-open" test above compares whole arguments, so "-open:a" sets pathGiven but leaves
    // options.open false.
    const bool pathGiven = hasPrefixed(arguments, QStringLiteral("-open:"));
    options.newReport = arguments.contains(QStringLiteral("-new"));
    options.reportPathGiven = arguments.contains(QStringLiteral("-rm"));
    // Without -rm the path is ignored: "-open:a" alone sets singleAction but leaves reportPath
    // empty, so opensReport() is false.
    if (options.reportPathGiven)
        options.reportPath = valueOf(arguments, QStringLiteral("-open:"));
    options.singleAction = typeGiven || options.open || pathGiven || options.newReport || options.reportPathGiven;

    options.createRcc = arguments.contains(QStringLiteral("-RCC"));
    options.createEqp = arguments.contains(QStringLiteral("-EQP"));
    return options;
}
