#include "frame/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace bw {

namespace {

// The catalog installed, owned by the application; null when there is none.
const QTranslator* install(const QLocale& locale, const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, name, QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

// gettext's rule, which Qt's system locale does not keep: the first of
// LC_ALL, LC_MESSAGES and LANG that is set names the locale of messages, and
// in the C locale (C, POSIX, C.UTF-8, or none named) LANGUAGE is not heeded,
// so that a script that asks for C reads English.
bool systemSpeaksC()
{
    QString name;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            break;
    }
    const QString base = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    return base.isEmpty() || base == QLatin1String("C") || base == QLatin1String("POSIX");
}

} // namespace

void loadTranslations(const QLocale& locale)
{
    if (locale == QLocale::system() && systemSpeaksC())
        return;
    // The program's catalogs are built into it (qt_add_translations).
    const QTranslator* program =
        install(locale, QStringLiteral("brindlewick"), QStringLiteral(":/i18n"));
    if (program)
        install(QLocale(program->language()), QStringLiteral("qtbase"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace bw
