/*
 * Keeps the window's state in two forms: public child controls that other code can reach directly,
 * and private calculation values that it can read only through const accessors. Setting one form
 * does not by itself update the other, so a change to either has to consider both. The control
 * pointers start null and are usable only once construction has filled them.
 */
#pragma once

#include "core/metabolism.h"
#include "core/patient.h"

#include <QWidget>

class QLabel;

namespace solvaren {

class BarChart;
// An incomplete type is enough to declare a function returning it by value; defining or calling
// takePrintSnapshot needs the full definition.
struct ReportSnapshot;
class FlatComboBox;
class FlatEdit;
class FlatMaskEdit;
class HeaderBand;
class LinkLabel;
class PictureBox;
class SpinEditInteger;

} // namespace solvaren

// The main window: one patient's entries, the six results, both charts and the commands.
class Tprogramform : public QWidget {
    Q_OBJECT
public:
    explicit Tprogramform(QWidget* parent = nullptr);
    ~Tprogramform() override;

    // These are ordinary member functions, not slots, so they must be connected by function
    // pointer or lambda; Qt's string-based SLOT() lookup would not find them.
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

    // Both accessors return references into the window: they show later changes and dangle once it
    // is destroyed. Copy the value to keep it.
    const solvaren::MetabolicInputs& metabolicInputs() const { return inputs_; }
    const solvaren::MetabolicResults& metabolicResults() const { return results_; }
    bool isPrinting() const { return printing_; }

    solvaren::HeaderBand* GradPan1 = nullptr;
    solvaren::PictureBox* Image1 = nullptr;
    solvaren::PictureBox* Image3 = nullptr;

    solvaren::FlatEdit* EditNOM = nullptr;
    solvaren::FlatEdit* EditPRENOM = nullptr;
    solvaren::FlatMaskEdit* EditNAISSANCE = nullptr;
    solvaren::FlatMaskEdit* EditEXAMEN = nullptr;
    solvaren::FlatComboBox* COMBOSEX = nullptr;
    solvaren::SpinEditInteger* EDITTAILLE = nullptr;
    solvaren::SpinEditInteger* EDITPOIDS = nullptr;
    solvaren::FlatComboBox* COMBONAP = nullptr;

    solvaren::FlatEdit* EDITBLACK = nullptr;
    solvaren::FlatEdit* EDITHARRIS = nullptr;
    solvaren::FlatEdit* EDITROZA = nullptr;
    solvaren::FlatEdit* EDITBESOIN1 = nullptr;
    solvaren::FlatEdit* EDITBESOIN2 = nullptr;
    solvaren::FlatEdit* EDITBESOIN3 = nullptr;

    solvaren::PictureBox* Image5 = nullptr;
    solvaren::PictureBox* Image10 = nullptr;
    solvaren::PictureBox* Image11 = nullptr;
    solvaren::PictureBox* Image2 = nullptr;
    solvaren::PictureBox* Image7 = nullptr;
    solvaren::PictureBox* Image8 = nullptr;

    solvaren::BarChart* Chart1 = nullptr;
    solvaren::BarChart* Chart2 = nullptr;

    QWidget* Panel1 = nullptr;
    QLabel* Label38 = nullptr;
    solvaren::LinkLabel* AsUrlLabel3 = nullptr;

protected:
    // Qt also delivers this when a hidden window is shown again, so one-time work here needs its
    // own guard.
    void showEvent(QShowEvent* event) override;
    // Quitting on the last closed window is switched off in initializeApplication, so closing ends
    // the program only through an explicit quit such as Terminate().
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
    // Const protects the pointers, not the controls behind them, which this method could still
    // alter.
    solvaren::ReportSnapshot takePrintSnapshot() const;
    void injectLeftClick(QMouseEvent& pressed);
    static void describeChart(solvaren::BarChart& chart, const QString& unit);

    solvaren::MetabolicInputs inputs_;
    solvaren::MetabolicResults results_;
    bool printing_ = false;
};

// A plain pointer: it does not keep the window alive, nor does it become null by itself when the
// window is destroyed.
extern Tprogramform* programform;
