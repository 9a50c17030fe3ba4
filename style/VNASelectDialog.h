#pragma once

#include "VNABaseMessageWindow.h"

#include <QStringList>

class QDialogButtonBox;
class QLabel;
class QListWidget;

namespace Tools {
class Localizator;
}

// A dialog in which the operator picks one entry of a list, optionally with a hint per entry
// shown under the list. Use: constructor, InitInterface, one setContent, exec, then
// selectedRow or getSelectedText when exec returned 1. Row 0 counts as chosen until the
// operator clicks another row.
class VNASelectDialog : public VNABaseMessageWindow
{
    Q_OBJECT

public:
    explicit VNASelectDialog(QWidget* parent = nullptr);
    ~VNASelectDialog() override;

    void InitInterface(QWidget* centerOn);
    void setContent(const QString& title, const QStringList& items);
    // Items and hints are localised first; hints are shown when there are any.
    void setContent(const Tools::Localizator& localizer, const QString& title, const QStringList& items,
                    const QStringList& hints);

    QString getSelectedText() const;

    int selectedRow = 0;

signals:
    void signalSetHint(QString hint);
    void signalSelectedItemChanged();

public slots:
    void slotSelectItem(int num_str);
    void UpdateCss() override;

protected:
    QLabel* textLabel = nullptr;
    QLabel* hintLabel = nullptr;
    QWidget* spacer = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QListWidget* listWidget = nullptr;
    QStringList hints;
    bool hintsEnabled = false;

private:
    void fill(const QString& title, const QStringList& items);
};
