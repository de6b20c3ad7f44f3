#include "FixedText.h"

#include <QtTest>

// Fixed character fields: cut, padded, never a half character, read back up to the first NUL.
class TestFixedText : public QObject {
    Q_OBJECT

private slots:
    void copyBytes_data();
    void copyBytes();
    void copyText_data();
    void copyText();
    void fieldTextOfFields_data();
    void fieldTextOfFields();
};

void TestFixedText::copyBytes_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("lastIndex");
    QTest::addColumn<char>("fill");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("padded") << QByteArray("abc") << 4 << '\0' << QByteArray("abc\0\0", 5);
    QTest::newRow("cut") << QByteArray("abcdef") << 2 << '\0' << QByteArray("abc");
    QTest::newRow("exact, no terminator") << QByteArray("abc") << 2 << '\0' << QByteArray("abc");
    QTest::newRow("empty source") << QByteArray() << 3 << '\0' << QByteArray(4, '\0');
    QTest::newRow("other fill") << QByteArray("x") << 2 << '*' << QByteArray("x**");
}

void TestFixedText::copyBytes() {
    QFETCH(QByteArray, source);
    QFETCH(int, lastIndex);
    QFETCH(char, fill);
    QFETCH(QByteArray, expected);

    // A guard byte past the field shows that nothing is written beyond the last index.
    QByteArray dest(lastIndex + 2, '#');
    copyPadded(source, dest.data(), lastIndex, fill);
    QCOMPARE(dest.left(lastIndex + 1), expected);
    QCOMPARE(dest.at(lastIndex + 1), '#');
}

void TestFixedText::copyText_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("lastIndex");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("ascii cut") << QStringLiteral("Marguerite Yourcenar-Dupont") << 19
                               << QByteArray("Marguerite Yourcenar");
    // "é" is two bytes: at index 4 only its first byte would fit, so it is left out whole.
    QTest::newRow("two-byte char at the end")
        << QStringLiteral("abcdé") << 4 << QByteArray("abcd\0", 5);
    QTest::newRow("two-byte char fits")
        << QStringLiteral("abcdé") << 5 << QByteArray("abcd\xc3\xa9");
    QTest::newRow("three-byte char") << QStringLiteral("ab€") << 3 << QByteArray("ab\0\0", 4);
    QTest::newRow("astral char not split")
        << QString::fromUtf8("a\xf0\x9f\x98\x80") << 3 << QByteArray("a\0\0\0", 4);
    QTest::newRow("astral char fits")
        << QString::fromUtf8("a\xf0\x9f\x98\x80") << 4 << QByteArray("a\xf0\x9f\x98\x80");
}

void TestFixedText::copyText() {
    QFETCH(QString, source);
    QFETCH(int, lastIndex);
    QFETCH(QByteArray, expected);

    QByteArray dest(lastIndex + 2, '#');
    copyPadded(source, dest.data(), lastIndex);
    QCOMPARE(dest.left(lastIndex + 1), expected);
    QCOMPARE(dest.at(lastIndex + 1), '#');
    // Whatever was stored must decode without a replacement character.
    QVERIFY(!fieldText(dest.constData(), lastIndex + 1).contains(QChar::ReplacementCharacter));
    // What an edit box lets the player type is exactly what is stored: fittingLength measures
    // the same start that copyPadded keeps.
    const qsizetype kept = fittingLength(source, lastIndex + 1);
    QCOMPARE(source.left(kept).toLocal8Bit().leftJustified(lastIndex + 1, '\0'), expected);
    QCOMPARE(fieldText(dest.constData(), lastIndex + 1), source.left(kept));
}

void TestFixedText::fieldTextOfFields_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("expected");

    QTest::newRow("padded") << QByteArray("Ann\0\0\0", 6) << QStringLiteral("Ann");
    QTest::newRow("full, no NUL") << QByteArray("abcdef") << QStringLiteral("abcdef");
    QTest::newRow("stops at first NUL") << QByteArray("ab\0cd", 5) << QStringLiteral("ab");
    QTest::newRow("empty") << QByteArray(5, '\0') << QString();
    QTest::newRow("utf-8") << QByteArray("Zo\xc3\xab\0", 5) << QStringLiteral("Zoë");
}

void TestFixedText::fieldTextOfFields() {
    QFETCH(QByteArray, field);
    QFETCH(QString, expected);

    // The field is followed by other bytes in the record: they must not be read.
    QByteArray record = field + QByteArray("XYZ");
    QCOMPARE(fieldText(record.constData(), int(field.size())), expected);
}

// toLocal8Bit is UTF-8 on every Unix Qt 6 runs on, which the multi-byte rows rely on.
QTEST_GUILESS_MAIN(TestFixedText)

#include "tst_fixed_text.moc"
