/*
 * Keeps the program's three remembered values in a QSettings INI store, reading through text() and
 * writing through write(). Each read falls back to a default when the stored value is missing or
 * unusable. The first failure of the store is kept in m_problem as one message for the user.
 */
#include "frame/settings.h"

#include "frame/helpers.h"
#include "tagtable/tagtable.h"

#include <QStringList>

#include <cmath>

#include <QCoreApplication>

namespace bw {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(bw::Settings)
};

constexpr char kApplication[] = "Quorvant";
constexpr char kCombo[] = "Brindlewick/Combo";
constexpr char kText2[] = "Brindlewick/Text2";
constexpr char kShowAgain[] = "Brindlewick/ShowAgain";
constexpr char kComboDefault[] = "Title";

// writable separates a file that exists but cannot be read from a store that cannot be written
// either, which also means choices will be lost.
QString cannotRead(const QString& file, bool writable)
{
    return writable ? Text::tr("Brindlewick cannot read its settings file \"%1\", so it "
                               "starts with the default settings.")
                          .arg(file)
                    : Text::tr("Brindlewick cannot use its settings file \"%1\". It starts "
                               "with the default settings and cannot remember your choices.")
                          .arg(file);
}

QString cannotWrite(const QString& file)
{
    return Text::tr("Brindlewick cannot save its settings in \"%1\". Your choice of tag, "
                    "output folder and splash will not be remembered.")
        .arg(file);
}

} // namespace

Settings::Settings() : m_store(QSettings::IniFormat, QSettings::UserScope, kApplication)
{
    // A file with lines that are not settings (FormatError) still gives the
    // values it has; only a store that cannot be opened is worth a word.
    if (m_store.status() == QSettings::AccessError)
        m_problem = cannotRead(m_store.fileName(), m_store.isWritable());
}

QString Settings::text(const char* key) const
{
    const QVariant value = m_store.value(QLatin1String(key));
    // A hand-edited line "Text2=a, b" comes back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void Settings::write(const char* key, const QString& value)
{
    m_store.setValue(QLatin1String(key), value);
    // Syncing at once writes the file and updates status(), so a failure is seen at this write
    // instead of at shutdown.
    m_store.sync();
    // Only the first problem is kept, so a later write failure does not replace an earlier read
    // failure.
    if (m_store.status() == QSettings::AccessError && m_problem.isEmpty())
        m_problem = cannotWrite(m_store.fileName());
}

QString Settings::tagKey() const
{
    const QString key = text(kCombo);
    // Only a tag the window offers.
    return tagKeys().contains(key) ? key : QLatin1String(kComboDefault);
}

void Settings::setTagKey(const QString& key)
{
    write(kCombo, key);
}

QString Settings::outputFolder() const
{
    // The test uses contains and not an empty check, so an output folder saved as empty text stays
    // empty instead of becoming the desktop.
    return m_store.contains(QLatin1String(kText2)) ? text(kText2) : GetDesktopFolder();
}

void Settings::setOutputFolder(const QString& text)
{
    write(kText2, text);
}

double Settings::splashSwitchedOff() const
{
    bool ok = false;
    // The value is stored from a check state, so Qt::Checked comes back as 2 and Qt::Unchecked as
    // 0. Infinities and NaN read as 0.
    const double number = text(kShowAgain).toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0.0;
}

void Settings::setSplashSwitchedOff(int checkState)
{
    write(kShowAgain, QString::number(checkState));
}

} // namespace bw
