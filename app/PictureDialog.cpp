#include "PictureDialog.h"

#include "PictureLoader.h"
#include "Strings.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace {

constexpr int previewSide = 200;

// The filter name of each kind Qt's plugins decode for the game.
StringId filterName(const QByteArray &format) {
    if (format == "png")
        return sFilterPng;
    if (format == "gif")
        return sFilterGif;
    if (format == "webp")
        return sFilterWebp;
    return sFilterTiff;
}

// The kinds the game has always listed, in their order, then those Qt's installed plugins
// decode, each after the others.
QString pictureFilter() {
    QStringList patterns{QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                         QStringLiteral("*.bmp"), QStringLiteral("*.ico"),
                         QStringLiteral("*.emf"), QStringLiteral("*.wmf")};
    QStringList extra;
    for (const PictureKind &kind : pluginPictureKinds()) {
        QStringList own;
        for (const QString &extension : kind.extensions)
            own.append(QStringLiteral("*.") + extension);
        patterns += own;
        extra.append(text(filterName(kind.format)) + QStringLiteral(" (%1)").arg(own.join(' ')));
    }
    const QString all =
        QStringLiteral("%1 (%2)").arg(text(sFilterAllPictures), patterns.join(QLatin1Char(' ')));
    return (QStringList{all, text(sFilterJpeg) + QStringLiteral(" (*.jpg)"),
                        text(sFilterJpeg) + QStringLiteral(" (*.jpeg)"),
                        text(sFilterBitmap) + QStringLiteral(" (*.bmp)"),
                        text(sFilterIcon) + QStringLiteral(" (*.ico)"),
                        text(sFilterEnhMetafile) + QStringLiteral(" (*.emf)"),
                        text(sFilterMetafile) + QStringLiteral(" (*.wmf)")} +
            extra)
        .join(QStringLiteral(";;"));
}

} // namespace

PictureDialog::PictureDialog(QWidget *parent, const QString &startFolder)
    : QFileDialog(parent, QString(), startFolder, pictureFilter()) {
    setObjectName("pictureDialog");
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setSizeGripEnabled(true);

    m_preview = new QLabel(this);
    m_preview->setObjectName("Preview");
    m_preview->setFixedSize(previewSide, previewSide);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    if (auto *Grid = qobject_cast<QGridLayout *>(layout()))
        Grid->addWidget(m_preview, 0, Grid->columnCount(), Grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, this, &PictureDialog::showPreview);
    // Room for the file list's columns beside the preview.
    resize(sizeHint().expandedTo(QSize(860, 460)));
}

QString PictureDialog::execute() {
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
        return QString();
    return selectedFiles().constFirst();
}

void PictureDialog::showPreview(const QString &fileName) {
    m_preview->clear();
    if (!QFileInfo(fileName).isFile())
        return;
    // The game's own loader, with its checks and limits: a forged file is refused as quickly as
    // the game refuses it, and the preview never shows a picture the game would not open.
    try {
        const QImage preview = loadPicturePreview(fileName, previewSide);
        m_preview->setPixmap(QPixmap::fromImage(preview));
    } catch (const PictureError &) {
    }
}
