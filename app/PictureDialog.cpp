#include "PictureDialog.h"

#include "Strings.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>

namespace {

constexpr int previewSide = 200;
// Previews of larger pictures are skipped: the dialog must stay quick for any file.
constexpr qint64 previewPixelLimit = 100'000'000;

QString pictureFilter() {
    const QString all =
        QStringLiteral("%1 (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)").arg(text(sFilterAllPictures));
    return QStringList{all,
                       text(sFilterJpeg) + QStringLiteral(" (*.jpg)"),
                       text(sFilterJpeg) + QStringLiteral(" (*.jpeg)"),
                       text(sFilterBitmap) + QStringLiteral(" (*.bmp)"),
                       text(sFilterIcon) + QStringLiteral(" (*.ico)"),
                       text(sFilterEnhMetafile) + QStringLiteral(" (*.emf)"),
                       text(sFilterMetafile) + QStringLiteral(" (*.wmf)")}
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
    QImageReader reader(fileName);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > previewPixelLimit)
        return;
    reader.setScaledSize(size.scaled(previewSide, previewSide, Qt::KeepAspectRatio));
    const QImage preview = reader.read();
    if (!preview.isNull())
        m_preview->setPixmap(QPixmap::fromImage(preview));
}
