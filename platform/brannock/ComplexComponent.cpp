/*
 * Stores the three strings as given, without trimming or validation.
 */
#include "ComplexComponent.h"

ComplexComponent::ComplexComponent(const QString& port, const QString& model, const QString& serialNumber)
    : m_port(port)
    , m_model(model)
    , m_serialNumber(serialNumber)
{
}
