#pragma once

#include <QString>

/// Outside text (file contents, file names, option values, printer names, a server's words) made
/// safe to put in a message. A terminal obeys control characters and a line of text is reordered
/// by the bidirectional overrides, so a file could clear the teacher's terminal, set its title or
/// turn a message around; escaped, they show as what they are.
namespace safetext {

/// The text with every C0 and C1 control character and DEL as "\xHH" ("\x1b", "\x0a"), and the
/// line and paragraph separators and the bidirectional embedding, override and isolate characters
/// (U+2028-U+202E, U+2066-U+2069) as "\uHHHH". Turkish letters and every other printable
/// character stay as they are.
QString escaped(const QString &text);

/// Whether the text holds a character escaped() writes out: such text is refused where a file
/// stores a label drawn on the sheet.
bool hasControl(const QString &text);

/// escaped() between double quotes, as messages quote a name: "ödev.noktavan".
QString quoted(const QString &text);

/// A whole message on its way to a terminal: as escaped(), but its line breaks kept.
QString printable(const QString &message);

} // namespace safetext
