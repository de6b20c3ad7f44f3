#include "PictureDialog_u.h"

#include "Puzzle_c.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>

namespace {

constexpr int PreviewSide = 200;
// Previews of larger pictures are skipped: the dialog must stay quick for any file.
constexpr qint64 PreviewPixelLimit = 100'000'000;

QString PictureFilter() {
    const QString All = QStringLiteral("%1 (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)")
                            .arg(LoadStr(sFilterAllPictures));
    return QStringList{All,
                       LoadStr(sFilterJpeg) + QStringLiteral(" (*.jpg)"),
                       LoadStr(sFilterJpeg) + QStringLiteral(" (*.jpeg)"),
                       LoadStr(sFilterBitmap) + QStringLiteral(" (*.bmp)"),
                       LoadStr(sFilterIcon) + QStringLiteral(" (*.ico)"),
                       LoadStr(sFilterEnhMetafile) + QStringLiteral(" (*.emf)"),
                       LoadStr(sFilterMetafile) + QStringLiteral(" (*.wmf)")}
        .join(QStringLiteral(";;"));
}

} // namespace

TPictureDialog::TPictureDialog(QWidget *Parent, const QString &StartFolder)
    : QFileDialog(Parent, QString(), StartFolder, PictureFilter()) {
    setObjectName("opdPicture");
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setSizeGripEnabled(true);

    FPreview = new QLabel(this);
    FPreview->setObjectName("Preview");
    FPreview->setFixedSize(PreviewSide, PreviewSide);
    FPreview->setAlignment(Qt::AlignCenter);
    FPreview->setFrameShape(QFrame::StyledPanel);
    if (auto *Grid = qobject_cast<QGridLayout *>(layout()))
        Grid->addWidget(FPreview, 0, Grid->columnCount(), Grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, this, &TPictureDialog::ShowPreview);
    // Room for the file list's columns beside the preview.
    resize(sizeHint().expandedTo(QSize(860, 460)));
}

QString TPictureDialog::Execute() {
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
        return QString();
    return selectedFiles().constFirst();
}

void TPictureDialog::ShowPreview(const QString &FileName) {
    FPreview->clear();
    if (!QFileInfo(FileName).isFile())
        return;
    QImageReader Reader(FileName);
    const QSize Size = Reader.size();
    if (!Size.isValid() || qint64(Size.width()) * Size.height() > PreviewPixelLimit)
        return;
    Reader.setScaledSize(Size.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio));
    const QImage Preview = Reader.read();
    if (!Preview.isNull())
        FPreview->setPixmap(QPixmap::fromImage(Preview));
}
