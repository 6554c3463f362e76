// URL escaping: the escaping call of the platform (UrlEscape) with its flags, and the
// form-encoded value that the program's requests carry.
#pragma once
#include <QString>

#include "platform/base/Types.h"

constexpr DWORD URL_ESCAPE_PERCENT = 0x00001000;
constexpr DWORD URL_ESCAPE_SEGMENT_ONLY = 0x00002000;
constexpr DWORD URL_ESCAPE_AS_UTF8 = 0x00040000;
constexpr DWORD URL_ESCAPE_ASCII_URI_COMPONENT = 0x00080000;
constexpr DWORD URL_DONT_ESCAPE_EXTRA_INFO = 0x02000000;
constexpr DWORD URL_ESCAPE_SPACES_ONLY = 0x04000000;
// The framework's own flag: escape the UTF-8 bytes through the single-byte call.
constexpr DWORD UrlEscapeAnsi = 0x80000000;

// Non-ASCII characters always leave as their %-escaped UTF-8 bytes. Without a flag, the unsafe
// characters (controls, blank, " # < > [ \ ] ^ ` { | } and DEL) are escaped up to the first "?"
// or "#" (the query and the fragment are kept); URL_ESCAPE_SEGMENT_ONLY escapes the whole text,
// "/", "?" and "#" included; URL_ESCAPE_PERCENT escapes "%" as well; URL_ESCAPE_SPACES_ONLY only
// blanks; URL_ESCAPE_ASCII_URI_COMPONENT every character but the unreserved ones
// (A-Z a-z 0-9 - . _ ~).
QString EchapperUrl(const QString &ATexte, DWORD AFlags);
// A form-encoded value: every character but the unreserved ones escaped, blanks as "+".
QString EncoderValeurUrl(const QString &ATexte);
