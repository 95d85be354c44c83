#pragma once

#include "u_base_form.h"
#include "u_file_service.h"

#include <memory>
#include <vector>

class QCheckBox;
class TClickLabel;
class THSSpeedButton;

namespace pictures {
class TImageList;
}

// Writes the current profile's layout, lighting or both, as they stand in memory, into a folder
// the user picks, under the profile's own file names.
class TFormExport final : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFormExport(QWidget* parent = nullptr);
    ~TFormExport() override;

    QCheckBox* chkBoth = nullptr;
    TClickLabel* lblBoth = nullptr;
    QCheckBox* chkLayout = nullptr;
    TClickLabel* lblLayout = nullptr;
    QCheckBox* chkLighting = nullptr;
    TClickLabel* lblLighting = nullptr;
    THSSpeedButton* btnCancel = nullptr;
    THSSpeedButton* btnAccept = nullptr;

private:
    void CreateComponents();
    void FormCreate();
    void ConnectComponents();
    void checkBoxClick(QCheckBox* sender);
    void btnAcceptClick();
    void btnCancelClick();
    // The files the ticked box asks for, each with the text that begins its error box; empty when
    // nothing is ticked.
    std::vector<TExportFile> FilesToExport() const;
    void Export();

    bool FUpdating = false;
    std::unique_ptr<pictures::TImageList> imgListTiming;
};

// The window while ShowExport runs it; null otherwise.
extern TFormExport* FormExport;

// Runs the export window modally, DialogOpen set meanwhile.
void ShowExport();
