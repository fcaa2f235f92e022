#pragma once

#include "core/metabolism.h"
#include "core/patient.h"

#include <QWidget>

class BarChart;
struct ReportSnapshot;
class FlatComboBox;
class FlatEdit;
class FlatMaskEdit;
class HeaderBand;
class LinkLabel;
class PictureBox;
class QLabel;
class SpinEditInteger;

// The main window: one patient's entries, the six results, both charts and the commands.
class Tprogramform : public QWidget {
    Q_OBJECT
public:
    explicit Tprogramform(QWidget* parent = nullptr);
    ~Tprogramform() override;

    void FormCreate();
    void Image5Click();
    void Image10Click();
    void Image11Click();
    void Image2Click();
    void Image7Click();
    void PopupMenu1Popup();

    void ShowMetabolicResults(const solvaren::MetabolicResults& results);
    void RefillResultCharts(const solvaren::MetabolicResults& results);

    void Chart1MouseDown(QMouseEvent& event);
    void Chart2MouseDown(QMouseEvent& event);
    void Chart1MouseWheel(QWheelEvent& event);
    void Chart2MouseWheel(QWheelEvent& event);

    const solvaren::MetabolicInputs& metabolicInputs() const { return inputs_; }
    const solvaren::MetabolicResults& metabolicResults() const { return results_; }
    bool isPrinting() const { return printing_; }

    HeaderBand* GradPan1 = nullptr;
    PictureBox* Image1 = nullptr;
    PictureBox* Image3 = nullptr;

    FlatEdit* EditNOM = nullptr;
    FlatEdit* EditPRENOM = nullptr;
    FlatMaskEdit* EditNAISSANCE = nullptr;
    FlatMaskEdit* EditEXAMEN = nullptr;
    FlatComboBox* COMBOSEX = nullptr;
    SpinEditInteger* EDITTAILLE = nullptr;
    SpinEditInteger* EDITPOIDS = nullptr;
    FlatComboBox* COMBONAP = nullptr;

    FlatEdit* EDITBLACK = nullptr;
    FlatEdit* EDITHARRIS = nullptr;
    FlatEdit* EDITROZA = nullptr;
    FlatEdit* EDITBESOIN1 = nullptr;
    FlatEdit* EDITBESOIN2 = nullptr;
    FlatEdit* EDITBESOIN3 = nullptr;

    PictureBox* Image5 = nullptr;
    PictureBox* Image10 = nullptr;
    PictureBox* Image11 = nullptr;
    PictureBox* Image2 = nullptr;
    PictureBox* Image7 = nullptr;
    PictureBox* Image8 = nullptr;

    BarChart* Chart1 = nullptr;
    BarChart* Chart2 = nullptr;

    QWidget* Panel1 = nullptr;
    QLabel* Label38 = nullptr;
    LinkLabel* AsUrlLabel3 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void createHeader();
    void createEntryRows();
    void createResultRows();
    void createCommandRow();
    void createEntryFields();
    void createResultFields();
    void createCharts();
    void createFooter();
    void setTabOrder();
    void wireCommands();
    bool calculate();
    void emptyResults();
    ReportSnapshot takePrintSnapshot() const;
    void InjectLeftClick(QMouseEvent& pressed);
    static void describeChart(BarChart& chart, const QString& unit);

    solvaren::MetabolicInputs inputs_;
    solvaren::MetabolicResults results_;
    bool printing_ = false;
};

extern Tprogramform* programform;
