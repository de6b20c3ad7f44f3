// A main() for the harnesses where libFuzzer is not at hand (a gcc build): every file named on
// the command line, or found directly in a folder named there, goes once through
// LLVMFuzzerTestOneInput. Arguments that start with '-' are libFuzzer options and are skipped,
// so the replay runs either kind of harness the same way.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

bool runFile(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(fileName));
        return false;
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "Running: %s\n", qPrintable(fileName));
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                           std::size_t(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    int ran = 0;
    bool readable = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        if (arg.startsWith(QLatin1Char('-')))
            continue;
        if (QFileInfo(arg).isDir()) {
            const QDir folder(arg);
            for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
                readable = runFile(folder.filePath(name)) && readable;
                ++ran;
            }
        } else {
            readable = runFile(arg) && readable;
            ++ran;
        }
    }
    std::fprintf(stderr, "Executed %d inputs\n", ran);
    return readable ? 0 : 1;
}
