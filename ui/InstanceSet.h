#pragma once

#include <memory>

class Tprogramform;
class TProposForm;
class TQuickReportImage;
class TFormuleForm;

namespace solvaren {

// The program's four single instances: created once, in this order, each reached through the global of
// its name (programform, ProposForm, QuickReportImage, FormuleForm); the first is the main window. They
// live as long as the set, are destroyed in reverse order and their globals cleared.
class InstanceSet {
public:
    InstanceSet();
    ~InstanceSet();

    InstanceSet(const InstanceSet&) = delete;
    InstanceSet& operator=(const InstanceSet&) = delete;

private:
    std::unique_ptr<Tprogramform> mainWindow_;
    std::unique_ptr<TProposForm> about_;
    std::unique_ptr<TQuickReportImage> report_;
    std::unique_ptr<TFormuleForm> formulas_;
};

} // namespace solvaren
