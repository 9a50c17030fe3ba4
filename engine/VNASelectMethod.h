#pragma once

#include "VNASelectDialog.h"
#include "VerificationMethod.h"

// The dialog in which the operator picks one verification method of a level: the localised
// names in the list, the localised hint of the row under it.
class VNASelectMethod : public VNASelectDialog
{
public:
    explicit VNASelectMethod(QWidget* parent = nullptr);
    ~VNASelectMethod() override;

    // Call after InitInterface. Row i of the list is method i of `methods`.
    void setContent(const QString& title, const MethodSelection& methods);
    // The method of the selected row (an empty method when the list is empty).
    VerificationMethod getSelectedMethod() const;

private:
    MethodSelection selection;
};
