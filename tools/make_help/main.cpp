// make_help write <source> <file.HLP>: checks the help's text and installs it as the help file,
// so that a broken link or a page without a title stops the build, not the user.
#include "shell/help/HelpSource.h"

#include <cstdio>

#include <QFile>
#include <QSaveFile>
#include <QString>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: make_help write <source> <file.HLP>\n");
    return 2;
}

void Complain(const char* file, const QString& why)
{
    std::fprintf(stderr, "make_help: %s: %s\n", file, why.toLocal8Bit().constData());
}

int Write(const char* sourceFile, const char* helpFile)
{
    QFile in(QString::fromLocal8Bit(sourceFile));
    if (!in.open(QIODevice::ReadOnly)) {
        Complain(sourceFile, in.errorString());
        return 1;
    }
    const QByteArray text = in.readAll();
    if (const auto parsed = pv::ParseHelpSource(QString::fromUtf8(text)); !parsed) {
        Complain(sourceFile, parsed.Detail());
        return 1;
    }
    QSaveFile out(QString::fromLocal8Bit(helpFile));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        Complain(helpFile, out.errorString());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == QLatin1String("write"))
        return Write(argv[2], argv[3]);
    return Usage();
}
