/*
 * Builds and runs the application's message box on top of TBaseForm. ShowUserDialog creates the
 * box on the stack, sizes the message and the box, adds the standard buttons and then the caller's
 * own, places or hides the check box row, runs it modally and adds CheckBoxTickedBonus when the
 * box was ticked. Each button without a caller handler gets a role that ends the box with a
 * matching modal result, and Enter follows those roles. OpenBoxes lists the running boxes so
 * CloseUserDialog can end the newest from outside the modal run.
 */
#include "UserDialog.h"

#include "HSSpeedButton.h"
#include "LabelPicture.h"
#include "app_pictures.h"
#include "app_style.h"
#include "font_names.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>

bool DialogOpen = false;

namespace {

constexpr int DesignedWidth = 581;
constexpr int DesignedHeight = 206;
constexpr int ContentTop = 34;
constexpr int IconAreaWidth = 88;
constexpr int IconAreaBottomGap = 46;
constexpr int MessageHeight = 126;
constexpr int MessageRightGap = 109; // box width minus the message's left and width
constexpr int MessagePixelSize = 16;
constexpr int ButtonRowGap = 5;
constexpr int ButtonHeight = 32;
constexpr int ButtonSpacing = 10;
constexpr int StandardButtonWidth = 90;
constexpr int ButtonPixelSize = 13;
constexpr int ButtonSmooth = 9;
constexpr TColor ButtonColor = 0x3D382F;
constexpr TColor ButtonHotTrackColor = 0x5D584F;
constexpr int CheckBoxLeft = 16;
constexpr int CheckBoxLabelDesignedLeft = 48;
constexpr int CheckBoxLabelShift = 5;
constexpr int CheckBoxLabelDesignedWidth = 85;
constexpr int CheckBoxDesignedTop = 168;
constexpr int CheckBoxWidth = 20;
constexpr int CheckBoxRowHeight = 19;
constexpr int CheckBoxPixelSize = 13;
// With more than two custom buttons the check box row moves below the buttons.
constexpr int ManyCustomButtons = 3;
constexpr int CheckBoxRowGrowth = 25;
constexpr int CheckBoxRowDrop = 40;
constexpr int TitleTop = 3;
constexpr int TitleHeight = 25;
// The designed box is a pixel narrower than its close button's right edge.
constexpr int CloseButtonOverhang = 1;

// Types not listed here, confirmation and custom among them, take image 3.
int IconIndex(TMsgDlgTypeApp dlgType)
{
    switch (dlgType) {
    case mtWarning:
        return 0;
    case mtError:
        return 1;
    case mtInformation:
        return 2;
    case mtQVNyxa:
        return 4;
    case mtQVPro:
        return 5;
    case mtConfirmation:
    case mtCustom:
        break;
    }
    return 3;
}

// Sizes are set in pixels, matching the pixel geometry used throughout the layout.
QFont PixelFont(int pixelSize, bool bold = false)
{
    QFont font("Helvetica");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString ToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

// The boxes open now, the newest last; CloseUserDialog ends the newest.
std::vector<TFormUserDialog*> OpenBoxes;

// Registers a box for its own lifetime, so the box leaves OpenBoxes on every way out of
// ShowUserDialog; erase removes it by pointer value. Copying is deleted so each registration has
// exactly one removal.
class TOpenBox
{
public:
    explicit TOpenBox(TFormUserDialog& box) : m_box(box) { OpenBoxes.push_back(&box); }
    ~TOpenBox() { std::erase(OpenBoxes, &m_box); }
    TOpenBox(const TOpenBox&) = delete;
    TOpenBox& operator=(const TOpenBox&) = delete;

private:
    TFormUserDialog& m_box;
};

} // namespace

// The check box gap starts as the designed 206 - 168 = 38 px from the bottom edge to the row's
// top, and resizeEvent keeps the row at that distance. The title's top and height here replace
// TBaseForm's.
TFormUserDialog::TFormUserDialog(QWidget* parent)
    : TBaseForm(parent), FCheckBoxBottomGap(DesignedHeight - CheckBoxDesignedTop)
{
    setWindowTitle("FormUserDialog");
    lblTitle->setGeometry(lblTitle->x(), TitleTop, lblTitle->width(), TitleHeight);

    imgDialog = new QLabel(this);
    imgDialog->setObjectName("imgDialog");
    imgDialog->setAlignment(Qt::AlignCenter);

    lblMessage = new QLabel("lblMessage", this);
    lblMessage->setObjectName("lblMessage");
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblMessage->setFont(PixelFont(MessagePixelSize));
    lblMessage->setGeometry(IconAreaWidth, ContentTop, DesignedWidth - MessageRightGap, MessageHeight);

    chkCheckBox = new QCheckBox(this);
    chkCheckBox->setObjectName("chkCheckBox");
    chkCheckBox->setStyleSheet(platform::DialogCheckBoxStyleSheet());
    chkCheckBox->setGeometry(CheckBoxLeft, CheckBoxDesignedTop, CheckBoxWidth, CheckBoxRowHeight);

    lblCheckBox = new QLabel(this);
    lblCheckBox->setObjectName("lblCheckBox");
    lblCheckBox->setTextFormat(Qt::PlainText);
    lblCheckBox->setFont(PixelFont(CheckBoxPixelSize));
    lblCheckBox->setGeometry(CheckBoxLabelDesignedLeft, CheckBoxDesignedTop, CheckBoxLabelDesignedWidth,
                             CheckBoxRowHeight);
    // Lets eventFilter turn a click on the caption into a toggle of the check box.
    lblCheckBox->installEventFilter(this);

    resize(DesignedWidth, DesignedHeight);
    SetFormFontName(*this, "Helvetica");
}

void TFormUserDialog::SetIcon(TMsgDlgTypeApp dlgType)
{
    const pictures::TImageList ilDialog = pictures::ImageListDialog();
    SetLabelPicture(imgDialog, ilDialog.Deferred(IconIndex(dlgType)));
}

// The caption lives in the separate label, so the check box itself gets no text. The gap is taken
// from the current height, so the box must already have its final height when this runs.
void TFormUserDialog::ShowCheckBox(const std::string& caption, int top)
{
    lblCheckBox->setText(ToQString(caption));
    lblCheckBox->adjustSize();
    lblCheckBox->setFixedHeight(CheckBoxRowHeight);
    chkCheckBox->setText(QString());
    FCheckBoxBottomGap = height() - top;
    chkCheckBox->move(chkCheckBox->x(), top);
    lblCheckBox->move(lblCheckBox->x(), top);
    chkCheckBox->show();
    lblCheckBox->show();
}

void TFormUserDialog::AddDialogButton(const std::string& caption, TBitBtnKind kind, int top, int width,
                                      std::function<void()> onClick)
{
    auto* button = new THSSpeedButton(this);
    StyleMessageBoxButton(*button);
    button->setFont(PixelFont(ButtonPixelSize, true));
    button->SetCaption(ToQString(caption));
    // Names run btn1, btn2 and so on in the order added.
    button->setObjectName(QString("btn%1").arg(FButtons.size() + 1));
    button->setGeometry(0, top, width, ButtonHeight);

    TButtonRole role = TButtonRole::None;
    // A caller's handler takes precedence and leaves the role None, so Enter never picks that
    // button; kinds other than the four below get neither a role nor a click action.
    if (onClick) {
        button->OnClick = std::move(onClick);
    } else {
        int result = mrNone;
        switch (kind) {
        case bkOK:
            role = TButtonRole::OK;
            result = mrOK;
            break;
        case bkYes:
            role = TButtonRole::Yes;
            result = mrYes;
            break;
        case bkNo:
            role = TButtonRole::No;
            result = mrNo;
            break;
        case bkCancel:
            role = TButtonRole::Cancel;
            result = mrCancel;
            break;
        default:
            break;
        }
        if (result != mrNone)
            button->OnClick = [this, result] { done(result); };
    }
    FButtons.push_back(button);
    FRoles.push_back(role);

    const int n = static_cast<int>(FButtons.size());
    // Every button is placed again by this call's width, right-aligned with one spacing after
    // each: a box 581 wide with two 90 px buttons puts them at 381 and 481, the last ending 10 px
    // from the edge. this->width() is the box, since the parameter hides it.
    for (int j = 0; j < n; ++j)
        FButtons[j]->move(this->width() - (n - j) * (width + ButtonSpacing), top);
}

void TFormUserDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        int result = mrNone;
        // The last OK or Yes role in the row wins, so Yes, No, OK gives mrOK; with neither, Enter
        // does nothing.
        for (const TButtonRole role : FRoles) {
            if (role == TButtonRole::OK)
                result = mrOK;
            else if (role == TButtonRole::Yes)
                result = mrYes;
        }
        if (result != mrNone)
            done(result);
        break;
    }
    case Qt::Key_Escape:
        done(mrCancel);
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

void TFormUserDialog::resizeEvent(QResizeEvent* event)
{
    // The base class places the close button, borders and title first; this then moves the close
    // button one pixel further right, stretches the icon area with the height and the message with
    // the width.
    TBaseForm::resizeEvent(event);
    const int w = width();
    const int h = height();
    btnClose->move(w - btnClose->width() + CloseButtonOverhang, 0);
    imgDialog->setGeometry(0, ContentTop, IconAreaWidth, h - ContentTop - IconAreaBottomGap);
    lblMessage->resize(w - MessageRightGap, lblMessage->height());
    chkCheckBox->move(chkCheckBox->x(), h - FCheckBoxBottomGap);
    lblCheckBox->move(lblCheckBox->x(), h - FCheckBoxBottomGap);
}

bool TFormUserDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A left release on the caption toggles the check box and is consumed.
    if (watched == lblCheckBox && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        chkCheckBox->toggle();
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}

int ShowUserDialog(const std::string& Title, const std::string& Msg, TMsgDlgTypeApp DlgType,
                   TMsgDlgButtons Buttons, int Height, const TCustomButtons& CustomButtons,
                   const std::string& CheckBoxCaption, platform::TPosition Position, int Width)
{
    // The guard sets DialogOpen for the run; openBox is declared after box, so it is destroyed
    // first and OpenBoxes never holds a destroyed box.
    const TDialogOpenGuard dialogOpen;
    TFormUserDialog box;
    const TOpenBox openBox(box);

    const int designedHeight = box.height();
    box.lblTitle->setText(ToQString(Title));
    box.lblMessage->setText(ToQString(Msg));

    // The message absorbs the difference from the designed height: the default Height 210 against
    // 206 makes it 130 px, so buttonTop is 34 + 130 + 5 = 169.
    box.lblMessage->resize(box.lblMessage->width(), box.lblMessage->height() + Height - designedHeight);
    box.resize(box.width(), Height);
    const int buttonTop = box.lblMessage->y() + box.lblMessage->height() + ButtonRowGap;
    // The width is settled before any button is added, since AddDialogButton aligns the row to the
    // box's width at that moment.
    if (Width != 0)
        box.resize(Width, box.height());

    box.lblCheckBox->move(box.lblCheckBox->x() + CheckBoxLabelShift, box.lblCheckBox->y());
    box.SetIcon(DlgType);

    const struct
    {
        TMsgDlgButtons flag;
        const char* caption;
        TBitBtnKind kind;
    } standardButtons[] = {
        {mbYes, "Yes", bkYes}, {mbNo, "No", bkNo}, {mbOK, "OK", bkOK}, {mbCancel, "Cancel", bkCancel}};
    // Standard buttons go in the fixed order Yes, No, OK, Cancel whatever the flag bits, and
    // custom buttons follow them to the right.
    for (const auto& standard : standardButtons) {
        if (Buttons & standard.flag)
            box.AddDialogButton(standard.caption, standard.kind, buttonTop, StandardButtonWidth, nullptr);
    }
    for (const TCustomButton& custom : CustomButtons)
        box.AddDialogButton(custom.Caption, custom.Kind, buttonTop, custom.Width, custom.OnClick);

    if (CheckBoxCaption.empty()) {
        box.chkCheckBox->hide();
        box.lblCheckBox->hide();
    } else if (CustomButtons.size() >= ManyCustomButtons) {
        box.resize(box.width(), box.height() + CheckBoxRowGrowth);
        box.ShowCheckBox(CheckBoxCaption, buttonTop + CheckBoxRowDrop);
    } else {
        box.ShowCheckBox(CheckBoxCaption, buttonTop);
    }

    int result = platform::RunModal(box, Position);
    if (!CheckBoxCaption.empty() && box.chkCheckBox->isChecked())
        result += CheckBoxTickedBonus;
    return result;
}

void StyleMessageBoxButton(THSSpeedButton& button)
{
    button.SetBorder(1);
    button.SetAlignment(taCenter);
    button.SetColor(ButtonColor);
    button.SetHotTrackColor(ButtonHotTrackColor);
    button.SetLightColor(ButtonColor);
    button.SetShadowColor(ButtonColor);
    button.SetFontColor(clWhite);
    button.SetSmooth(ButtonSmooth);
    button.SetTransparentColor(clBlack);
}

void CloseUserDialog(int Result)
{
    // mrNone leaves the box open, yet DialogOpen is cleared either way.
    if (!OpenBoxes.empty() && Result != mrNone)
        OpenBoxes.back()->done(Result);
    DialogOpen = false;
}
