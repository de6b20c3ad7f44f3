/*
 * Accepts an edit only when fittingLength keeps the whole text, so the fixed field never cuts it.
 */
#include "FixedFieldValidator.h"

#include "FixedText.h"

FixedFieldValidator::FixedFieldValidator(int fieldSize, QObject *parent)
    : QValidator(parent), m_fieldSize(fieldSize) {}

QValidator::State FixedFieldValidator::validate(QString &input, int &) const {
    return fittingLength(input, m_fieldSize) == input.size() ? Acceptable : Invalid;
}
