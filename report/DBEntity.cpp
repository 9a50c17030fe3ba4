/*
 * Formats an entry for logging, for example Reports(id = 12, dir); the state saver restores the
 * caller's stream settings on return.
 */
#include "DBEntity.h"

#include <QDebug>

QDebug operator<<(QDebug debug, const DBEntity& entity)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << QStringLiteral("%1(id = %2, %3)")
                                     .arg(entity.name)
                                     .arg(entity.id)
                                     .arg(entity.isDir ? QStringLiteral("dir") : QStringLiteral("file"));
    return debug;
}
