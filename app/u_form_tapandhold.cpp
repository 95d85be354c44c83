/*
 * Runs the dialog that picks a key's tap action, hold action and delay. The two action edits
 * capture keys instead of text: the window's event filter turns each key press into a key code,
 * looks it up through the key service and shows that key's display name. The delay edit takes up
 * to three digits, Up and Down step it, and every text change reparses it into FDelay. Accept
 * validates the three values and closes with mrOK; ShowTapAndHold builds a fresh window, fills it
 * from the key's current values and leaves it alive for the caller to read the choices.
 */
#include "u_form_tapandhold.h"

#include "HSSpeedButton.h"
#include "UserDialog.h"
#include "app_pictures.h"
#include "key_capture.h"
#include "modal_runner.h"
#include "u_base_key_service.h"
#include "u_form_main.h"
#include "u_form_parts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

// A guarded pointer: it turns null if the window is destroyed, and otherwise keeps the last window
// until the next ShowTapAndHold replaces it.
QPointer<TFormTapAndHold> FormTapAndHold;

namespace {

constexpr int FormWidth = 389;
constexpr int FormHeight = 226;
constexpr int LabelLeft = 30;
constexpr int EditLeft = 238;
constexpr int EditWidth = 136;
constexpr int EditHeight = 22;
constexpr int ButtonSize = 46;
constexpr TColor ButtonColor = 0x262626;
constexpr int ButtonPx = 13;
// Shown when the key has no delay yet, that is zero or negative.
constexpr int DefaultDelay = 250;
constexpr int MinDelay = 1;
constexpr int MaxDelay = 999;
// Pictures of the timing image list: cancel, cancel under the mouse, accept, accept under the mouse.
constexpr int CancelPicture = 0;
constexpr int CancelHoverPicture = 1;
constexpr int AcceptPicture = 2;
constexpr int AcceptHoverPicture = 3;

QLabel* CreateLabel(QWidget* parent, const char* name, const char* text, int top, const char* hint)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setToolTip(hint);
    label->adjustSize();
    label->move(LabelLeft, top);
    return label;
}

// An edit that keeps its caret and selection when reached with Tab: a key pressed there sets the
// action, so marked text would only suggest it is about to be replaced.
class TActionEdit final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        const bool hadSelection = hasSelectedText();
        const int caret = cursorPosition();
        QLineEdit::focusInEvent(event);
        // Restores the caret only when focusing created the selection, so a selection made earlier
        // by the user stays.
        if (!hadSelection && hasSelectedText()) {
            deselect();
            setCursorPosition(caret);
        }
    }
};

QLineEdit* CreateEdit(QWidget* parent, const char* name, int top, bool selectsOnTab)
{
    // Only the delay edit keeps Qt's select-all on Tab, so a typed number replaces the old one;
    // the action edits keep their caret.
    QLineEdit* edit = selectsOnTab ? new QLineEdit(parent) : new TActionEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(EditLeft, top, EditWidth, EditHeight);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

THSSpeedButton* CreateButton(QWidget* parent, const char* name, int left, int top)
{
    auto* button = new THSSpeedButton(parent);
    button->setObjectName(name);
    button->setGeometry(left, top, ButtonSize, ButtonSize);
    button->SetColor(ButtonColor);
    button->SetLightColor(ButtonColor);
    button->SetShadowColor(ButtonColor);
    button->SetHotTrackColor(ButtonColor);
    button->SetTransparentColor(ButtonColor);
    button->SetTransparent(true);
    button->SetBorder(1);
    button->SetSlowDecease(sdEnterLeave);
    button->SetFontColor(clWhite);
    button->setFont(TahomaFont(ButtonPx, true));
    return button;
}

} // namespace

TFormTapAndHold::TFormTapAndHold(QWidget* parent)
    : TBaseForm(parent), imgListTiming(std::make_unique<pictures::TImageList>(pictures::ImageListTiming()))
{
    setObjectName("FormTapAndHold");
    CreateComponents();
    lblTitle->setText("Assign Tap and Hold Action");
}

TFormTapAndHold::~TFormTapAndHold() = default;

void TFormTapAndHold::CreateComponents()
{
    resize(FormWidth, FormHeight);
    Label1 =
        CreateLabel(this, "Label1", "Tap Action", 55,
                    "Designate the action sent when the key is tapped and released faster than the delay");
    eTapAction = CreateEdit(this, "eTapAction", 52, false);
    Label2 = CreateLabel(this, "Label2", "Hold Action", 89,
                         "Designate the action sent when the key is held longer than the delay");
    eHoldAction = CreateEdit(this, "eHoldAction", 86, false);
    Label3 =
        CreateLabel(this, "Label3", "Delay (1-999ms)", 122,
                    "Designate the time interval used to differentiate between the Tap and Hold actions");
    eTimingDelay = CreateEdit(this, "eTimingDelay", 119, true);
    // Three characters and a digits-only pattern hold typed input to 0-999; an empty edit is still
    // allowed and parses as -1.
    eTimingDelay->setMaxLength(3);
    eTimingDelay->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), eTimingDelay));
    setTabOrder(eTapAction, eHoldAction);
    setTabOrder(eHoldAction, eTimingDelay);

    btnCancel = CreateButton(this, "btnCancel", 272, 168);
    btnAccept = CreateButton(this, "btnAccept", 328, 169);

    // The window filters the edits' keys itself; see eventFilter.
    for (QLineEdit* edit : {eTapAction, eHoldAction, eTimingDelay})
        edit->installEventFilter(this);
    // Connected before ShowTapAndHold sets the text, so FDelay follows the initial delay as well
    // as typed changes.
    connect(eTimingDelay, &QLineEdit::textChanged, this, [this] { eTimingDelayChange(); });
    btnAccept->OnClick = [this] { btnAcceptClick(); };
    btnCancel->OnClick = [this] { btnCancelClick(); };
    HoverPictures(btnCancel, *imgListTiming, CancelPicture, CancelHoverPicture);
    HoverPictures(btnAccept, *imgListTiming, AcceptPicture, AcceptHoverPicture);
}

void TFormTapAndHold::showEvent(QShowEvent* event)
{
    TBaseForm::showEvent(event);
    FormShow();
}

void TFormTapAndHold::FormShow()
{
    eTapAction->setFocus();
    eTapAction->deselect();
    eTapAction->setCursorPosition(0);
}

void TFormTapAndHold::SetActionKey(TKeyCode code, QLineEdit* edit)
{
    // A zero code, a missing main form or key service, or a code the key service cannot copy
    // changes nothing.
    if (code == 0 || !MainForm() || !MainForm()->KeyService())
        return;
    const std::unique_ptr<TKey> key = MainForm()->KeyService()->CopyKeyByCode(code);
    if (!key)
        return;
    QLineEdit* focused = qobject_cast<QLineEdit*>(focusWidget());
    // With no edit given the focused edit receives the key; if neither action edit has the focus
    // the key is dropped.
    if (edit == eTapAction || (!edit && focused == eTapAction)) {
        eTapAction->setText(FromText(key->FDisplayName));
        FTapCode = code;
    } else if (edit == eHoldAction || (!edit && focused == eHoldAction)) {
        eHoldAction->setText(FromText(key->FDisplayName));
        FHoldCode = code;
    }
}

void TFormTapAndHold::eTimingDelayChange()
{
    // Unparseable text, an empty edit included, becomes -1, which ValidateTapAndHold refuses.
    FDelay = StrToIntDefault(eTimingDelay->text().toStdString(), -1);
}

void TFormTapAndHold::eTimingDelayKeyDown(int key)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return;
    // An empty edit counts as 0 here; Up then gives 1 and Down is held at 1. At 999 Up stays at
    // 999.
    FDelay = StrToIntDefault(eTimingDelay->text().toStdString(), 0);
    if (key == Qt::Key_Up)
        FDelay = FDelay < MaxDelay ? FDelay + 1 : MaxDelay;
    else
        FDelay = FDelay > MinDelay ? FDelay - 1 : MinDelay;
    // setText fires textChanged, so eTimingDelayChange reparses the same value into FDelay.
    eTimingDelay->setText(QString::number(FDelay));
}

bool TFormTapAndHold::ValidateTapAndHold()
{
    const char* message = nullptr;
    // The delay is checked first, then the tap, then the hold; only the first problem is reported.
    if (FDelay < MinDelay || FDelay > MaxDelay)
        message = "Please select a timing delay between 1ms and 999ms. To achieve a longer delay, insert "
                  "multiple delays back-to-back.";
    else if (FTapCode == 0)
        message = "Plese select a Tap Action";
    else if (FHoldCode == 0)
        message = "Plese select a Hold Action";
    if (!message)
        return true;
    ShowUserDialog("Tap and Hold Action", message, mtError, mbOK);
    return false;
}

void TFormTapAndHold::btnAcceptClick()
{
    // On failure the message has been shown and the window stays open for correction.
    if (ValidateTapAndHold())
        done(mrOK);
    // Puts back the normal picture, which HoverPictures left as hover while the button was down.
    ShowPicture(btnAccept, *imgListTiming, AcceptPicture);
}

void TFormTapAndHold::btnCancelClick()
{
    done(mrCancel);
    ShowPicture(btnCancel, *imgListTiming, CancelPicture);
}

bool TFormTapAndHold::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return TBaseForm::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == eTimingDelay) {
        eTimingDelayKeyDown(key->key());
        // Returning false lets the edit still handle the key, so digits are typed and checked by
        // the validator as usual.
        return false;
    }
    if (watched == eTapAction || watched == eHoldAction) {
        // Every key, Tab and Return included, becomes the action; nothing is typed into the edit.
        SetActionKey(platform::CapturedKeyCode(*key), static_cast<QLineEdit*>(watched));
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}

bool ShowTapAndHold(const TKey* tap, const TKey* hold, std::int32_t delay)
{
    // On the first call, with no window yet, this deletes nothing.
    delete FormTapAndHold.data();
    // Parented to the main form and kept after the modal run ends, so the caller can read TapCode,
    // HoldCode and Delay.
    FormTapAndHold = new TFormTapAndHold(MainForm());
    TFormTapAndHold& form = *FormTapAndHold;
    // A delay read from a file may be longer than the user can type. Shown whole it is refused by
    // Accept; cut to the edit's length it would pass as another delay.
    const QString shownDelay = QString::number(delay <= 0 ? DefaultDelay : delay);
    // Example: a stored delay of 1500 raises the limit from 3 to 4 and shows 1500, which Accept
    // then refuses; a delay of 0 shows 250 within the limit of 3.
    form.eTimingDelay->setMaxLength(
        std::max(form.eTimingDelay->maxLength(), static_cast<int>(shownDelay.size())));
    form.eTimingDelay->setText(shownDelay);
    // A null tap or hold leaves that edit empty.
    if (tap)
        form.SetActionKey(tap->FCode, form.eTapAction);
    if (hold)
        form.SetActionKey(hold->FCode, form.eHoldAction);
    // Only an Accept that passed validation returns true; any other way of ending the window
    // returns false.
    return platform::RunModal(form, platform::poMainFormCenter) == mrOK;
}
