#include "splash/splash.h"

#include "frame/apptitle.h"
#include "frame/besideprogram.h"
#include "frame/helpers.h"
#include "frame/settings.h"
#include "splash/centerform.h"
#include "ui_splash.h"

#include <QDir>
#include <QEventLoop>
#include <QImageReader>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPixmap>
#include <QTimer>

#include <utility>

namespace bw {

namespace {

Q_LOGGING_CATEGORY(lcSplash, "brindlewick.splash")

// Distances of the layout in twips; 15 twips make a pixel.
constexpr int kStrip = 300;    // below the picture, for the check box
constexpr int kCheckGap = 20;  // between the check box and the bottom edge
constexpr int kLineInset = 10; // of the right and bottom frame lines
constexpr int kLineLength = 10000;

int twips(int pixels)
{
    return pixels * 15;
}

int pixels(int twips)
{
    return qRound(twips / 15.0);
}

void placeLine(QFrame* line, QFrame::Shape shape, int left, int top)
{
    line->setFrameShape(shape);
    const int length = pixels(kLineLength);
    line->setGeometry(left, top, shape == QFrame::VLine ? 1 : length,
                      shape == QFrame::VLine ? length : 1);
}

} // namespace

Splash::Splash(Settings& settings, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::Splash>()), m_settings(settings)
{
    ui->setupUi(this);
    // No frame, no title bar, no taskbar entry.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);

    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // A button fills with the button colour unless told otherwise.
    ui->Check1->setBackgroundRole(QPalette::Window);
    // The picture lies beneath the check box and the frame lines.
    ui->Image1->lower();

    connect(ui->Check1, &QCheckBox::clicked, this, &Splash::Check1_Click);
}

Splash::~Splash() = default;

QString Splash::firstPicture(const QString& programFolder)
{
    const QString folder = besideProgram(programFolder, QStringLiteral("Splash"));
    if (folder.isEmpty())
        return {};
    // Ordinary files only (no folders, hidden or special files); the file
    // system's own order is arbitrary, so the first by name.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    return files.isEmpty() ? QString() : files.first().filePath();
}

void Splash::SplashShow(const QString& programFolder, std::chrono::milliseconds hold)
{
    if (m_settings.splashSwitchedOff() != 0)
        return;
    const QString path = firstPicture(programFolder);
    if (!FileExists(path))
        return;
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcSplash) << "The splash picture" << path
                            << "cannot be loaded:" << reader.errorString();
        return;
    }

    setWindowTitle(QLatin1String(kAppTitle));
    layOut(QPixmap::fromImage(image));
    // Centred before it shows, so it never jumps.
    CenterForm(this);
    show();
    // A splash window is not given the keyboard unless it asks for it.
    ui->Check1->setFocus();
    activateWindow();
    Pause(hold);
    hide();
    // Hidden, it no longer holds the focus for a screen reader either.
    ui->Check1->clearFocus();
    QWidget* window = parentWidget();
    QWidget* target = window && window->focusWidget() ? window->focusWidget() : window;
    for (const auto& event : std::exchange(m_typed, {})) {
        if (target)
            QCoreApplication::sendEvent(target, event.get());
    }
}

void Splash::keyPressEvent(QKeyEvent* event)
{
    // What the check box leaves: Enter ticks it as Space does, Tab finds
    // nothing else to go to, and the rest waits for the window.
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ui->Check1->hasFocus())
        ui->Check1->click();
    else if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
        m_typed.emplace_back(event->clone());
}

void Splash::layOut(const QPixmap& picture)
{
    ui->Image1->setPixmap(picture);
    const int width = picture.width();
    const int height = pixels(twips(picture.height()) + kStrip);
    ui->Image1->setGeometry(0, 0, width, height);
    setFixedSize(width, height);

    QRect check = ui->Check1->geometry();
    check.moveTop(pixels(twips(height) - twips(check.height()) - kCheckGap));
    ui->Check1->setGeometry(check);

    placeLine(ui->Line1, QFrame::VLine, 0, 0);
    placeLine(ui->Line2, QFrame::HLine, 0, 0);
    placeLine(ui->Line3, QFrame::VLine, pixels(twips(width) - kLineInset), 0);
    placeLine(ui->Line4, QFrame::HLine, 0, pixels(twips(height) - kLineInset));
}

void Splash::Pause(std::chrono::milliseconds hold)
{
    // The main window is not shown yet, so a local loop lets only the splash
    // (its check box) be used; the timer ends it without spinning.
    QEventLoop loop;
    QTimer::singleShot(hold, &loop, &QEventLoop::quit);
    loop.exec();
}

void Splash::Check1_Click(bool checked)
{
    m_settings.setSplashSwitchedOff(checked ? 1 : 0);
}

} // namespace bw
