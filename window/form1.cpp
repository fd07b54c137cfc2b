#include "window/form1.h"

#include "filelist/filelistmodel.h"
#include "filelist/listfiller.h"
#include "filelistwidgets/filelistview.h"
#include "frame/errorreport.h"
#include "frame/helpers.h"
#include "frame/settings.h"
#include "splash/centerform.h"
#include "splash/splash.h"
#include "tagtable/tagtable.h"
#include "tagwrite/batchcontroller.h"
#include "tagwrite/batchrun.h"
#include "ui_form1.h"
#include "window/accessibility.h"
#include "window/appearance.h"
#include "window/dialogs.h"
#include "window/pointerrules.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace bw {

namespace {

constexpr QSize kClientSize{536, 496};

} // namespace

Form1::Form1(const Services& services, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::Form1>()), m_services(services),
      m_files(new FileListModel(this))
{
    announceWindowsAsWindows();
    ui->setupUi(this);

    // A fixed frame that can be minimised but neither maximised nor resized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientSize);

    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Designer files hold whole point sizes; the buttons use 11.25.
    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setPointSizeF(11.25);
    buttonFont.setBold(true);
    for (QPushButton* button : {ui->PushButton1, ui->PushButton2, ui->PushButton3, ui->PushButton4,
                                ui->PushButton5, ui->PushButton6}) {
        button->setFont(buttonFont);
        // Enter presses the button that has the focus, as Space does; outside
        // a dialog Qt leaves that off.
        button->setAutoDefault(true);
    }

    ui->ListView1->setModel(m_files);
    // A screen reader names the list by its heading and each box by its label.
    ui->ListView1->setAccessibleName(m_files->headerData(0, Qt::Horizontal).toString());
    ui->Label10->setBuddy(ui->Combo1);
    ui->Label12->setBuddy(ui->Text1);
    markChosenEntry(ui->Combo1);
    m_startDescription = ui->PushButton3->accessibleDescription();
    // At a fractional scale the viewport, filling itself, paints over the
    // right and bottom lines of its frame; the box fills behind it instead.
    for (QAbstractScrollArea* box :
         std::initializer_list<QAbstractScrollArea*>{ui->ListView1, ui->Text1}) {
        box->setBackgroundRole(QPalette::Base);
        box->setAutoFillBackground(true);
        box->viewport()->setAutoFillBackground(false);
    }

    m_batch = new BatchController(this);
    connect(m_batch, &BatchController::started, this, [this] {
        ui->ProgressBar1->setValue(0);
        ui->PushButton3->setText(BatchController::stopCaption());
        ui->PushButton3->setAccessibleDescription(
            tr("Lets the files being written finish, checks them and starts no more"));
        lockForRun(true);
        // Once its checks have passed: a refused run never showed it.
        ErrorTrap trap = this->trap("PushButton3_Click");
        trap.step(104, [this] {
            beginBusy();
            m_runBusy = true;
        });
    });
    connect(m_batch, &BatchController::progressChanged, ui->ProgressBar1, &QProgressBar::setValue);
    connect(m_batch, &BatchController::stopping, this,
            [this] { ui->PushButton3->setText(BatchController::stoppingCaption()); });
    connect(m_batch, &BatchController::runFinished, this, &Form1::runFinished);

    m_filler = std::make_unique<ListFiller>(m_files);
    connect(m_filler.get(), &ListFiller::folderAdded, this, &Form1::folderAdded);
    connect(m_filler.get(), &ListFiller::dropAdded, this, &Form1::tellUnreadable);
    connect(ui->ListView1, &FileListView::pathsDropped, this, &Form1::ListView1_OLEDragDrop);

    connect(ui->PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(ui->PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(ui->PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(ui->PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(ui->PushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(ui->PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(ui->Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);

    auto* pointerRules =
        new PointerRules([this] { return m_mousePointer; },
                         [this](int pointer) { setMousePointer(pointer); }, kBusyPointer, this);
    for (QPushButton* button : {ui->PushButton1, ui->PushButton2, ui->PushButton3, ui->PushButton4,
                                ui->PushButton5, ui->PushButton6})
        pointerRules->watchWhole(button, kHandPointer);
    pointerRules->watchBackground(this, kDefaultPointer);
    pointerRules->watchBackground(ui->frav1, kDefaultPointer);
    pointerRules->watchWhole(ui->Text1, kDefaultPointer);
    pointerRules->watchWhole(ui->ListView1, kDefaultPointer);
}

Form1::~Form1() = default;

void Form1::Form_Load()
{
    Settings* settings = m_services.settings;
    CenterForm(this);
    ApplySkin(this, m_services.programFolder);
    m_handCursor = LoadHandCursor(m_services.programFolder);
    // Before the splash, which hands what is typed while it shows to the focus.
    ui->Text1->setFocus();
    // The occasional visit to the maker's web site is left out: the program
    // never opens a browser behind the user's back.
    if (settings) {
        m_splash = new Splash(*settings, this);
        m_splash->SplashShow(m_services.programFolder, m_services.splashHold);
    }
    setWindowTitle(QLatin1String(kAppTitle));
    setWindowIcon(programIcon());
    ui->ListView1->setColumnWidth(0, kColumnWidth);
    // Each tag shown by its label, kept by its key: a choice stored in one
    // language is found again in another.
    for (const TagOption& option : tagOptions())
        ui->Combo1->addItem(tagLabel(option), QLatin1String(option.key));
    ui->Combo1->setCurrentIndex(
        qMax(0, ui->Combo1->findData(settings ? settings->tagKey() : QStringLiteral("Title"))));
    // Connected only now, so that restoring the choice writes nothing.
    connect(ui->Combo1, &QComboBox::currentIndexChanged, this,
            [this] { Combo1_Click(ui->Combo1->currentData().toString()); });
    // Stored at once through Text2_Change, the desktop default of a first start included.
    ui->Text2->setText(settings ? settings->outputFolder() : GetDesktopFolder());
    noticeStoreProblem();
}

void Form1::lockForRun(bool locked)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->PushButton1, ui->PushButton2, ui->PushButton4, ui->PushButton5, ui->Combo1,
             ui->Text1, ui->Text2, ui->PushButton6})
        control->setEnabled(!locked);
    ui->ListView1->setLocked(locked);
    m_filler->setHeld(locked);
}

void Form1::setMousePointer(int pointer)
{
    m_mousePointer = pointer;
    if (pointer == kBusyPointer)
        setCursor(Qt::WaitCursor);
    else if (pointer == kHandPointer && m_handCursor)
        setCursor(*m_handCursor);
    else
        unsetCursor();
}

void Form1::beginBusy()
{
    if (m_busyCount++ == 0)
        setMousePointer(kBusyPointer);
}

void Form1::endBusy()
{
    if (m_busyCount > 0 && --m_busyCount == 0)
        setMousePointer(kDefaultPointer);
}

ErrorTrap Form1::trap(const char* handler)
{
    return ErrorTrap(QLatin1String(handler), [this](const QString& title, const QString& text) {
        m_services.dialogs->message(this, title, text, Dialogs::Icon::Warning);
    });
}

void Form1::message(const QString& text, Dialogs::Icon icon, const QString& details)
{
    m_services.dialogs->message(this, QLatin1String(kAppTitle), text, icon, details);
}

void Form1::Combo1_Click(const QString& key)
{
    if (m_services.settings)
        m_services.settings->setTagKey(key);
    noticeStoreProblem();
}

void Form1::Text2_Change(const QString& text)
{
    if (m_services.settings)
        m_services.settings->setOutputFolder(text);
    noticeStoreProblem();
}

void Form1::noticeStoreProblem()
{
    if (m_storeProblemShown || !m_services.settings || m_services.settings->problem().isEmpty())
        return;
    m_storeProblemShown = true;
    // Shown from the event loop, so that it never interrupts a keystroke's
    // handler and appears over the window once it is on screen.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_services.dialogs->message(this, QLatin1String(kAppTitle),
                                        m_services.settings->problem(), Dialogs::Icon::Warning);
        },
        Qt::QueuedConnection);
}

} // namespace bw
