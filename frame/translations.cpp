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

} // namespace

void loadTranslations(const QLocale& locale)
{
    // The program's catalogs are built into it (qt_add_translations).
    const QTranslator* program =
        install(locale, QStringLiteral("brindlewick"), QStringLiteral(":/i18n"));
    if (program)
        install(QLocale(program->language()), QStringLiteral("qtbase"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace bw
