/*
 * Turns a ToolReply into messages the user can read. It splits standard error and standard output
 * into lines and keeps the error lines and the warning lines. Any other non-blank line of standard
 * error is kept as an error. It files each message under the source whose " - NAME" suffix ends
 * the line. collect then picks one file's messages of one kind, followed by those about no file.
 */
#include "exiftool/toolmessages.h"

#include "exiftool/exiftoolargs.h"
#include "frame/pathbytes.h"
#include "exiftool/toolworker.h"

namespace bw {

namespace {

// Entities are decoded only here, after the suffix has been cut off, so a raw name such as
// "a&b.heic" is matched before any "&" changes.
QString text(const QByteArray& bytes)
{
    // Under -E ExifTool escapes its messages as it does values.
    return exiftoolargs::decodeEntities(pathbytes::displayed(pathbytes::decode(bytes)).trimmed());
}

} // namespace

ToolMessages::ToolMessages(const ToolReply& reply, const QStringList& sources)
{
    QList<QByteArray> suffixes;
    suffixes.reserve(sources.size());
    // Suffixes are byte strings built from each path, matched against the raw bytes of each line.
    for (const QString& source : sources)
        suffixes << " - " + pathbytes::encode(source);

    auto add = [&](QByteArray line, bool fromErr) {
        // Drops the carriage return of a CRLF line ending, which would otherwise stop the suffix
        // from matching.
        if (line.endsWith('\r'))
            line.chop(1);
        const bool error = line.startsWith("Error");
        const bool warning = line.startsWith("Warning:");
        // Standard output holds progress and counts; only its errors matter.
        if (!error && !warning && (!fromErr || line.trimmed().isEmpty()))
            return;
        Message message;
        message.warning = warning;
        // The first source in command order whose suffix ends the line wins; with no match the
        // message stays about no file.
        for (int i = 0; i < suffixes.size(); ++i) {
            if (line.endsWith(suffixes.at(i))) {
                message.file = i;
                line.chop(suffixes.at(i).size());
                break;
            }
        }
        message.text = text(line);
        m_messages << message;
    };
    // Standard error is read first, so its messages come before those of standard output within
    // each list.
    for (const QByteArray& line : reply.err.split('\n'))
        add(line, true);
    for (const QByteArray& line : reply.out.split('\n'))
        add(line, false);
}

QStringList ToolMessages::collect(int file, bool warnings) const
{
    QStringList own;
    QStringList general;
    for (const Message& message : m_messages) {
        if (message.warning != warnings)
            continue;
        if (message.file < 0)
            general << message.text;
        else if (message.file == file)
            own << message.text;
    }
    // For file 1 with messages [general, own1], the result is [own1, general].
    return own + general;
}

QStringList ToolMessages::errors(int file) const
{
    return collect(file, false);
}

QStringList ToolMessages::warnings(int file) const
{
    return collect(file, true);
}

QStringList ToolMessages::said(int file) const
{
    return errors(file) + warnings(file);
}

} // namespace bw
