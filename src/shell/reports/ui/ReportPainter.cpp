// The report's pages on a printer.
#include "shell/reports/ui/ReportPainter.h"

#include "music/files/RegularFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace pv {

namespace {

QFont FontFor(ReportFont font, QPaintDevice* device)
{
    QFont f(QStringLiteral("Sans Serif"), -1);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(ReportFontSize(font));
    f.setBold(font == ReportFont::Title || font == ReportFont::Heading || font == ReportFont::Bold);
    return QFont(f, device);
}

void DrawPage(QPainter& painter, const ReportPage& page, double scale)
{
    QPen pen(Qt::black);
    pen.setWidthF(0.5 * scale);
    painter.setPen(pen);
    for (const ReportLineItem& line : page.Lines)
        painter.drawLine(QPointF(line.X1 * scale, line.Y1 * scale),
                         QPointF(line.X2 * scale, line.Y2 * scale));
    for (const ReportTextItem& item : page.Texts) {
        const QFont font = FontFor(item.Font, painter.device());
        painter.setFont(font);
        const QRectF box(item.X * scale, item.Y * scale, item.Width * scale, item.Height * scale);
        const QFontMetricsF metrics(font, painter.device());
        const QString text = metrics.elidedText(item.Text, Qt::ElideRight, box.width());
        Qt::Alignment align = Qt::AlignVCenter;
        switch (item.Align) {
        case ReportAlign::Left:
            align |= Qt::AlignLeft;
            break;
        case ReportAlign::Right:
            align |= Qt::AlignRight;
            break;
        case ReportAlign::Center:
            align |= Qt::AlignHCenter;
            break;
        }
        painter.drawText(box, align | Qt::TextSingleLine, text);
    }
}

} // namespace

std::vector<ReportPage> LayOutForPrinter(const QPrinter& printer, const Report& report,
                                         const QString& pageFormat, const QString& footnote)
{
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
    return LayOutReport(report, ReportPageSize{area.width(), area.height()}, pageFormat, footnote);
}

QString PrinterOutputFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
}

namespace {

/// A PDF ends with its end-of-file mark: a file cut short by a full disk has none.
bool WholePdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 5)
        return false;
    file.seek(std::max<qint64>(0, file.size() - 1024));
    return file.readAll().contains("%%EOF");
}

/// Why the PDF file at path could not be written: the printing library does not tell, so a
/// block is written to the file as the library would have, and the system's answer is the
/// reason. The file is never made by this.
QString WhyNotWritten(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return SystemErrorText(errno);
    static const std::array<char, 1 << 16> block{};
    const ssize_t n = ::write(fd, block.data(), block.size());
    const int error = errno;
    ::close(fd);
    return SystemErrorText(n < 0 ? error : EIO);
}

/// Removes what printing left of the PDF file, a regular file only.
void RemovePartial(const QString& path)
{
    struct stat st
    {
    };
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink(native.constData());
}

} // namespace

std::optional<QString> PrintReportPages(QPrinter& printer, const std::vector<ReportPage>& pages,
                                        const std::function<void(int percent)>& progress)
{
    const QString pdf = PrinterOutputFile(printer);
    const int count = static_cast<int>(pages.size());
    int first = 1;
    int last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(count, printer.toPage() > 0 ? printer.toPage() : count);
    }
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer)) {
        // Nothing was opened: a file of that name is someone else's and stays.
        return pdf.isEmpty() ? QString() : WhyNotWritten(pdf);
    }
    // Points to the printer's pixels, from the top left of the printable area.
    const double scale = printer.resolution() / 72.0;
    const int total = std::max(1, (last - first + 1) * copies);
    int done = 0;
    bool firstPage = true;
    bool failed = false;
    for (int copy = 0; copy < copies && !failed; ++copy) {
        for (int p = first; p <= last && !failed; ++p) {
            if (!firstPage && !printer.newPage()) {
                failed = true;
                break;
            }
            firstPage = false;
            DrawPage(painter, pages[static_cast<std::size_t>(p - 1)], scale);
            ++done;
            if (progress)
                progress(done * 100 / total);
        }
    }
    failed = !painter.end() || failed || printer.printerState() == QPrinter::Error;
    if (progress)
        progress(100);
    if (!pdf.isEmpty() && (failed || !WholePdf(pdf))) {
        const QString why = WhyNotWritten(pdf);
        RemovePartial(pdf);
        return why;
    }
    if (failed)
        return QString();
    return std::nullopt;
}

} // namespace pv
