#pragma once

#include <QValidator>

// Lets an edit box hold only what a fixed field of fieldSize bytes will store: a text whose
// bytes in the local 8-bit encoding fit, counted as copyPadded counts them. A key that would
// overflow the field is refused as it is typed, so nothing is cut silently when it is stored.
class FixedFieldValidator : public QValidator {
public:
    explicit FixedFieldValidator(int fieldSize, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

private:
    int m_fieldSize;
};
