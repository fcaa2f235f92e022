/*
 * Creates the four objects and publishes each one's address in a global, so that other code
 * reaches it without owning it.
 */
#include "ui/InstanceSet.h"

#include "report/Impression.h"
#include "ui/Propos.h"
#include "ui/formules.h"
#include "ui/programme.h"

namespace solvaren {

InstanceSet::InstanceSet() {
    mainWindow_ = std::make_unique<Tprogramform>();
    programform = mainWindow_.get();
    about_ = std::make_unique<TProposForm>();
    ProposForm = about_.get();
    report_ = std::make_unique<TQuickReportImage>();
    QuickReportImage = report_.get();
    formulas_ = std::make_unique<TFormuleForm>();
    FormuleForm = formulas_.get();
}

InstanceSet::~InstanceSet() {
    // The global is cleared after the reset, so it still holds the address while the object's
    // destructor runs.
    formulas_.reset();
    FormuleForm = nullptr;
    report_.reset();
    QuickReportImage = nullptr;
    about_.reset();
    ProposForm = nullptr;
    mainWindow_.reset();
    programform = nullptr;
}

} // namespace solvaren
