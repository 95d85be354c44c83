/*
 * Runs a small modal dialog that asks for a macro pause. The user either ticks Random, through its
 * radio button or a click on its label, or types a number of milliseconds into the edit, which the
 * arrow keys can also step. Each text change re-reads FDelay and unticks Random. Accept closes
 * with mrOK only when Random is ticked or FDelay lies in 1 to 999; otherwise it shows an error and
 * the window stays open. ShowTimingDelays replaces the previous window, runs the new one and folds
 * its state into one return value.
 */
#include "u_form_timingdelays.h"

#include "HSSpeedButton.h"
#include "UserDialog.h"
#include "app_pictures.h"
#include "modal_runner.h"
#include "u_form_main.h"
#include "u_form_parts.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

QPointer<TFormTimingDelays> FormTimingDelays;

namespace {

constexpr int FormWidth = 352;
constexpr int FormHeight = 175;
constexpr int FontPixelSize = 16;
constexpr int MinDelay = 1;
constexpr int MaxDelay = 999;
// The codes eventFilter passes for the Up and Down arrows. eCustomDelayKeyDown treats any code
// other than KeyUp as a step down.
constexpr int KeyUp = 38;
constexpr int KeyDown = 40;

// The pictures of imgListTiming.
constexpr int CancelPicture = 0;
constexpr int CancelHoverPicture = 1;
constexpr int AcceptPicture = 2;
constexpr int AcceptHoverPicture = 3;

constexpr QRect RandomRect(34, 50, 20, 24);
constexpr QRect Label1Rect(60, 50, 260, 24);
constexpr QRect Label2Rect(60, 90, 190, 24);
constexpr QRect CustomDelayRect(258, 88, 60, 28);
constexpr QRect CancelRect(118, 124, 46, 46);
constexpr QRect AcceptRect(188, 124, 46, 46);

// Every colour role of the button takes DarkColor. Its pictures are set afterwards by
// HoverPictures in the constructor.
THSSpeedButton* PictureButton(QWidget* parent, const char* name, QRect place)
{
    auto* button = new THSSpeedButton(parent);
    button->setObjectName(name);
    button->SetTransparent(true);
    button->SetColor(DarkColor);
    button->SetLightColor(DarkColor);
    button->SetShadowColor(DarkColor);
    button->SetHotTrackColor(DarkColor);
    button->SetTransparentColor(DarkColor);
    button->setGeometry(place);
    return button;
}

// Both bounds are inclusive: 1 and 999 pass, while 0, the -1 of an unreadable edit and 1000 fail.
bool InDelayRange(std::int32_t delay)
{
    return delay >= MinDelay && delay <= MaxDelay;
}

} // namespace

// The image list exists before any button does, because the constructor ends by handing it to
// HoverPictures. The form owns it through the unique_ptr.
TFormTimingDelays::TFormTimingDelays(QWidget* parent)
    : TBaseForm(parent), imgListTiming(std::make_unique<pictures::TImageList>(pictures::ImageListTiming()))
{
    setObjectName("FormTimingDelays");
    QFont font("Tahoma");
    font.setPixelSize(FontPixelSize);
    setFont(font);

    rbRandom = new QRadioButton(this);
    rbRandom->setObjectName("rbRandom");
    rbRandom->setGeometry(RandomRect);
    // An exclusive group keeps a click from unticking the button, as it does for any radio choice.
    auto* randomGroup = new QButtonGroup(this);
    randomGroup->addButton(rbRandom);

    Label1 = new QLabel("Random Delay (1-150ms)", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(Label1Rect);
    Label1->setCursor(Qt::PointingHandCursor);
    // A left-button release on the label reaches eventFilter, which ticks Random.
    Label1->installEventFilter(this);

    Label2 = new QLabel("Custom Delay (1-999ms)", this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(Label2Rect);

    eCustomDelay = new QLineEdit(this);
    eCustomDelay->setObjectName("eCustomDelay");
    eCustomDelay->setGeometry(CustomDelayRect);
    eCustomDelay->setAlignment(Qt::AlignCenter);
    // Three characters keep typed numbers at 999 or below. Values under 1 can still be typed;
    // Accept rejects them.
    eCustomDelay->setMaxLength(3);
    eCustomDelay->installEventFilter(this);

    btnCancel = PictureButton(this, "btnCancel", CancelRect);
    btnAccept = PictureButton(this, "btnAccept", AcceptRect);

    resize(FormWidth, FormHeight);
    FormCreate();

    // textChanged fires for setText as well as for typing, so stepping with the arrows also goes
    // through eCustomDelayChange.
    connect(eCustomDelay, &QLineEdit::textChanged, this, [this] { eCustomDelayChange(); });
    btnAccept->OnClick = [this] { btnAcceptClick(); };
    btnCancel->OnClick = [this] { btnCancelClick(); };
    HoverPictures(btnCancel, *imgListTiming, CancelPicture, CancelHoverPicture);
    HoverPictures(btnAccept, *imgListTiming, AcceptPicture, AcceptHoverPicture);
}

TFormTimingDelays::~TFormTimingDelays() = default;

void TFormTimingDelays::FormCreate()
{
    lblTitle->setText("Macro Timing Delays");
}

bool TFormTimingDelays::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label1Click();
    } else if (watched == eCustomDelay && event->type() == QEvent::KeyPress) {
        // The arrows step the delay and still reach the edit.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up)
            eCustomDelayKeyDown(KeyUp);
        else if (key == Qt::Key_Down)
            eCustomDelayKeyDown(KeyDown);
    }
    // The base class's filter decides the result, so neither the label's release nor the edit's
    // key press is consumed here.
    return TBaseForm::eventFilter(watched, event);
}

void TFormTimingDelays::Label1Click()
{
    rbRandom->setChecked(true);
}

void TFormTimingDelays::eCustomDelayChange()
{
    // An empty or non-numeric edit gives -1, which InDelayRange rejects, so Accept refuses it.
    FDelay = StrToIntDefault(eCustomDelay->text().toStdString(), -1);
    // Only the typing unticks Random: its group lets go of the choice for that moment.
    QButtonGroup* randomGroup = rbRandom->group();
    // With exclusivity on, setChecked(false) on the checked button of an exclusive group has no
    // effect, so Random would stay ticked.
    randomGroup->setExclusive(false);
    rbRandom->setChecked(false);
    randomGroup->setExclusive(true);
}

void TFormTimingDelays::eCustomDelayKeyDown(int key)
{
    // Here an unreadable edit counts as 0, so Up gives 1 and Down clamps to 1. Example: from 5,
    // Down gives 4; from 999, Up stays at 999.
    std::int32_t delay = StrToIntDefault(eCustomDelay->text().toStdString(), 0);
    if (key == KeyUp)
        delay = delay < MaxDelay ? delay + 1 : MaxDelay;
    else
        delay = delay > MinDelay ? delay - 1 : MinDelay;
    const QString text = QString::number(delay);
    if (text == eCustomDelay->text())
        eCustomDelayChange(); // the edit reports no change for the same text
    else
        eCustomDelay->setText(text);
}

void TFormTimingDelays::btnAcceptClick()
{
    // A ticked Random wins over whatever the edit holds. On rejection the window stays open for
    // another try.
    if (rbRandom->isChecked() || InDelayRange(FDelay)) {
        done(mrOK);
    } else {
        ShowUserDialog(
            "Timing Delays",
            "Please select a timing delay between 1ms and 999ms. To achieve a longer delay, insert "
            "multiple delays back-to-back.",
            mtError, mbOK);
    }
    // Runs on both outcomes and puts back the plain Accept picture.
    ShowPicture(btnAccept, *imgListTiming, AcceptPicture);
}

void TFormTimingDelays::btnCancelClick()
{
    done(mrCancel);
    ShowPicture(btnCancel, *imgListTiming, CancelPicture);
}

std::int32_t ShowTimingDelays()
{
    // The previous window is freed first. The QPointer is null if the main window has already
    // destroyed it, and deleting null does nothing.
    delete FormTimingDelays.data();
    // Owned by the main window, so that it goes with it and never outlives the application.
    FormTimingDelays = new TFormTimingDelays(MainForm());
    // Any result other than mrOK, closing the window included, gives -1.
    if (platform::RunModal(*FormTimingDelays, platform::poMainFormCenter) != mrOK)
        return -1;
    // Random is tested before the delay, so a ticked Random returns 0 even when the edit holds a
    // valid number.
    if (FormTimingDelays->rbRandom->isChecked())
        return 0;
    const std::int32_t delay = FormTimingDelays->Delay();
    // The range is tested again, so a custom delay leaves only as 1 to 999 or as -1.
    return InDelayRange(delay) ? delay : -1;
}
