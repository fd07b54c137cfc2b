#pragma once

class QLocale;

namespace bw {

// Installs the program's catalog for the locale's languages and, in the
// language found, Qt's own (its standard buttons and the command line's
// help headings), so that no window mixes two languages. English, the
// language of the sources, needs no catalog. The system's locale
// (QLocale::system()) speaks as gettext reads the environment: LANGUAGE's
// list first, except in the C locale, which is English.
void loadTranslations(const QLocale& locale);

} // namespace bw
