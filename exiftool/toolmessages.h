#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// ExifTool's messages for a command over several files, sorted by the file
// each is about: ExifTool ends those with " - FILE", as the file was named.
namespace bw {

struct ToolReply;

class ToolMessages {
public:
    // `sources` as the command named them, in its order.
    ToolMessages(const ToolReply& reply, const QStringList& sources);

    // Errors and warnings about this file, without the file's name, followed
    // by those about no file in particular (a value ExifTool refused, say).
    QStringList errors(int file) const;
    QStringList warnings(int file) const;
    // Anything ExifTool said to the user that is about this file or no file.
    QStringList said(int file) const;

private:
    struct Message {
        int file = -1; // -1: about no file in particular
        bool warning = false;
        QString text;
    };
    QStringList collect(int file, bool warnings) const;

    QList<Message> m_messages;
};

} // namespace bw
