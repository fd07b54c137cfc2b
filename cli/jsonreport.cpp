/*
 * Builds the JSON Lines report as bytes by hand, so that names keep their exact bytes. reportLine
 * turns one FileResult into a line. JsonReport keeps lines in a map keyed by the result's index
 * and writes only the unbroken run that starts at m_next, so lines come out in list order whatever
 * order files finish in. finish settles every row still missing as not started, and the first
 * write error stops every later write.
 */
#include "cli/jsonreport.h"

#include "frame/fileops.h"
#include "frame/pathbytes.h"
#include "cli/console.h"
#include "tagwrite/batchrun.h"

#include <QCoreApplication>

#include <cstdio>

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::CommandLine)
};

QByteArray jsonString(const QString& text)
{
    QByteArray json;
    json.reserve(text.size() + 2);
    json += '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool pairStart = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                               QChar::isLowSurrogate(text.at(i + 1).unicode());
        if (pairStart) {
            json += QStringView(text).mid(i, 2).toUtf8();
            ++i;
        } else if (c == u'"' || c == u'\\') {
            json += '\\';
            json += char(c);
        } else if (c == u'\n') {
            json += "\\n";
        } else if (c == u'\r') {
            json += "\\r";
        } else if (c == u'\t') {
            json += "\\t";
        } else if (c < 0x20 || QChar::isSurrogate(c)) {
            json += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0')).toLatin1();
        } else {
            json += QString(QChar(c)).toUtf8();
        }
    }
    json += '"';
    return json;
}

QByteArray textOrNull(const QString& text)
{
    // An empty text is JSON null, as for a file with no warning.
    return text.isEmpty() ? QByteArray("null") : jsonString(text);
}

QByteArray jsonList(const QStringList& texts)
{
    QByteArray json = "[";
    for (const QString& text : texts)
        json += (json.size() > 1 ? "," : "") + jsonString(text);
    return json + ']';
}

} // namespace

QByteArray reportLine(const FileResult& result, const QStringList& tags, bool skipped)
{
    // jq reads each \udcXX as U+FFFD: the exact bytes travel beside the name.
    auto exactBytes = [](const char* key, const QString& name) {
        // The base64 field is added only for a name that is not valid text; a plain name adds
        // nothing.
        return pathbytes::isValidText(name)
                   ? QByteArray()
                   : ",\"" + QByteArray(key) + "\":\"" + pathbytes::encode(name).toBase64() + '"';
    };
    // Written is false for a skipped file too: the status tells them apart.
    const char* status = skipped          ? "skipped"
                         : result.written ? "written"
                         : result.started ? "failed"
                                          : "not started";
    // A reason is given only for a row that failed or was not started; written and skipped rows
    // get null.
    const bool why = !result.written && !skipped;
    return "{\"source\":" + jsonString(result.source) + exactBytes("source_bytes", result.source) +
           ",\"output\":" + jsonString(result.output) + exactBytes("output_bytes", result.output) +
           ",\"status\":\"" + status + '"' + ",\"written\":" + (result.written ? "true" : "false") +
           ",\"skipped\":" + (skipped ? "true" : "false") +
           ",\"reason\":" + (why ? jsonString(result.reason) : QByteArray("null")) +
           ",\"warning\":" + textOrNull(result.warning) +
           ",\"tags\":" + jsonList(result.written && !skipped ? tags : QStringList()) + "}\n";
}

std::unique_ptr<JsonReport> JsonReport::create(const QString& path, const QStringList& tags,
                                               QString* why)
{
    // The constructor is private, so a report is made only here.
    std::unique_ptr<JsonReport> report(new JsonReport);
    report->m_tags = tags;
    if (path == QLatin1String("-")) {
        report->m_toStandardOutput = true;
        return report;
    }
    bool exists = false;
    // createForWriting sets exists when the name already holds a file; the message then replaces
    // whatever it said, so the user reads why the report was refused.
    if (!fileops::createForWriting(report->m_file, path, why, &exists)) {
        if (exists && why)
            *why = Text::tr("it is there already, and a report never replaces a file");
        return nullptr;
    }
    return report;
}

void JsonReport::add(const FileResult& result, bool skipped)
{
    // emplace keeps the first line for an index, so a second result for the same index is ignored.
    m_waiting.emplace(result.index, reportLine(result, m_tags, skipped));
    flush();
}

void JsonReport::finish(const QList<FileResult>& rows, const QString& reason)
{
    for (const FileResult& row : rows) {
        // A row below m_next has been written, and one in m_waiting is already settled; only the
        // others are made not started.
        if (row.index < m_next || m_waiting.count(row.index))
            continue;
        FileResult rest = row;
        rest.written = false;
        rest.started = false;
        rest.reason = reason;
        rest.warning.clear();
        m_waiting.emplace(rest.index, reportLine(rest, m_tags));
    }
    flush();
}

void JsonReport::flush()
{
    // Consecutive lines from m_next are taken out of the map and m_next advances before any error
    // check, so settled lines never stay in the map.
    QByteArray lines;
    for (auto it = m_waiting.begin(); it != m_waiting.end() && it->first == m_next;
         it = m_waiting.erase(it), ++m_next)
        lines += it->second;
    if (lines.isEmpty())
        return;
    if (!m_error.isEmpty())
        return;
    if (m_toStandardOutput) {
        console::out(lines);
        // Flushed right away, so that a reader of standard output gets each line as soon as it is
        // settled. The error checked is the one shared with every other standard output write.
        console::flushOut();
        if (console::outError() != 0)
            m_error = fileops::errorText(console::outError());
    } else if (m_file.write(lines) != lines.size() || !m_file.flush()) {
        m_error = m_file.errorString();
    }
}

} // namespace bw
