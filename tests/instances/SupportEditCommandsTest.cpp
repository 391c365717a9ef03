/*
 * Checks that the undo commands for support editing hand their stored data to the editor unchanged
 * and in the right direction. A recording editor logs the name of each redo, undo, apply or
 * selection call together with an address. The cases push commands on a QUndoStack, whose push
 * runs redo at once, then undo and redo and compare the log. Objects are mostly told apart by
 * address, so their content hardly matters. Further cases cover value maps, selection, merging,
 * commands nested in one drag step, and how long a command keeps its data alive.
 */
#include "instances/AddSupportGroupsCommand.h"
#include "instances/BoxSelectedCommand.h"
#include "instances/ChangedHeadLengthCommand.h"
#include "instances/ChangedSupportBodyRadiusCommand.h"
#include "instances/ChangedSupportTouchPointCommand.h"
#include "instances/ChangedTouchHeadRateCommand.h"
#include "instances/CustomDragAttachSupportCommand.h"
#include "instances/CustomDragConnectionCommand.h"
#include "instances/CustomDragDettachModelCommand.h"
#include "instances/CustomDragLittleSupportCommand.h"
#include "instances/CustomDragSingleSupportCommand.h"
#include "instances/DeleteSupportInstanceCommand.h"
#include "instances/EditAddSupportsCommand.h"
#include "instances/NudgeSupportHeadsCommand.h"
#include "instances/EditDragSupportCommand.h"
#include "instances/RemoveSupportGroupsCommand.h"
#include "instances/SelectSupportInstanceCommand.h"

#include <QUndoStack>

#include "common/CaseNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The editor's records are opaque to the commands; tests give them a body.
class SupportDeletionRecord
{
public:
    int tag = 0;
};
// Has to stay at global scope: a definition inside the unnamed namespace below would be a
// different type from the one the commands take. It also has to come before Payload, because
// QSharedPointer::create() needs a complete type.
class EditDragRecord
{
public:
    int tag = 0;
};
class DragAttachRecord
{
public:
    int tag = 0;
};
// No members are needed: even an empty object has its own address, which is enough to tell two
// nudges apart in the merge case.
class SupportNudgeRecord
{
};
class DragConnectionRecord
{
public:
    int tag = 0;
};

namespace {

// Records each call with the identity of what it was handed.
class RecordingSupportEditor : public OrvoSupportCommandTarget
{
public:
    // Both lists grow together in note(), so payloads[i] belongs to calls[i].
    QStringList calls;
    QList<const void*> payloads;

    // The payload is stored as an untyped address, so groups, lists and records share one log and
    // compare by identity. The address holds no share in ownership; the lifetime case at the end
    // relies on that.
    void note(const QString& call, const void* payload)
    {
        calls.append(call);
        payloads.append(payload);
    }

    // The first group stands for the whole map. An empty map is logged as null, because first()
    // needs at least one entry.
    void redoAddSupportGroups(const SupportGroupMap& g, const SupportListMap& l) override
    {
        note("redoAddSupportGroups", g.isEmpty() ? nullptr : g.first().data());
        lastLists = l;
    }
    void undoAddSupportGroups(const SupportGroupMap& g, const SupportListMap&) override
    {
        note("undoAddSupportGroups", g.isEmpty() ? nullptr : g.first().data());
    }
    void applyBoxSelection(const SupportListMap& s) override
    {
        note("applyBoxSelection", s.isEmpty() ? nullptr : s.first().data());
    }
    // One apply method serves both directions. Only the map tells them apart: new values on redo,
    // old values on undo.
    void applyHeadLengthChange(const SupportValueMap& v) override { values("applyHeadLengthChange", v); }
    void applyBodyRadiusChange(const SupportValueMap& v) override { values("applyBodyRadiusChange", v); }
    void applyTouchPointChange(const SupportValueMap& v) override { values("applyTouchPointChange", v); }
    void applyTouchHeadRateChange(const SupportValueMap& v) override { values("applyTouchHeadRateChange", v); }
    // The model is ignored, so the log shows which list was chosen but not which model came with
    // it.
    void applySupportSelection(OrvoModelInstance*, const spSupportInstanceList& parts) override
    {
        note("applySupportSelection", parts.data());
    }
    void clearSupportSelection() override { note("clearSupportSelection", nullptr); }
    // Logged by its list, where the add-groups calls are logged by their group, so the table row
    // for this command expects listOf. The list map must hold at least one entry for first().
    void redoEditAddSupports(const SupportGroupMap& g, const SupportListMap& l) override
    {
        note("redoEditAddSupports", l.first().data());
        lastGroups = g;
    }
    void undoEditAddSupports(const SupportGroupMap&, const SupportListMap& l) override
    {
        note("undoEditAddSupports", l.first().data());
    }
    // The record arrives by reference. Its address equals data() of the shared pointer in Payload
    // only if the command passes on the stored object and not a copy.
    void redoNudgeSupports(const SupportNudgeRecord& r) override { note("redoNudgeSupports", &r); }
    void undoNudgeSupports(const SupportNudgeRecord& r) override { note("undoNudgeSupports", &r); }
    // Decides, in place of the editor, whether the newer nudge is folded into the older one. The
    // pair goes to merged and not to calls, so merge questions never show up in the redo and undo
    // sequence.
    bool mergeNudgeSupports(SupportNudgeRecord& into, const SupportNudgeRecord& next) override
    {
        merged.append({&into, &next});
        return mergeAnswer;
    }
    void redoDeleteSupportInstances(const SupportDeletionRecord& r) override { note("redoDeleteSupportInstances", &r); }
    void undoDeleteSupportInstances(const SupportDeletionRecord& r) override { note("undoDeleteSupportInstances", &r); }
    void redoEditDragSupport(const EditDragRecord& r) override { note("redoEditDragSupport", &r); }
    void undoEditDragSupport(const EditDragRecord& r) override { note("undoEditDragSupport", &r); }
    void redoDragSingleSupport(const SupportListMap& s) override { note("redoDragSingleSupport", s.first().data()); }
    void undoDragSingleSupport(const SupportListMap& s) override { note("undoDragSingleSupport", s.first().data()); }
    // A list is identified by the address of the shared list object, not by its elements, so an
    // equal but separate list would not match.
    void redoDragLittleSupport(const spSupportInstanceList& p) override { note("redoDragLittleSupport", p.data()); }
    void undoDragLittleSupport(const spSupportInstanceList& p) override { note("undoDragLittleSupport", p.data()); }
    void redoDragDettachModel(const spSupportInstanceList& p) override { note("redoDragDettachModel", p.data()); }
    void undoDragDettachModel(const spSupportInstanceList& p) override { note("undoDragDettachModel", p.data()); }
    void redoDragAttachSupport(const DragAttachRecord& r) override { note("redoDragAttachSupport", &r); }
    void undoDragAttachSupport(const DragAttachRecord& r) override { note("undoDragAttachSupport", &r); }
    void redoDragConnection(const DragConnectionRecord& r) override { note("redoDragConnection", &r); }
    void undoDragConnection(const DragConnectionRecord& r) override { note("undoDragConnection", &r); }

    // Value maps are compared by content, so a copy is kept for the cases to read. The null
    // payload keeps calls and payloads the same length.
    void values(const QString& call, const SupportValueMap& v)
    {
        note(call, nullptr);
        lastValues = v;
    }

    // Overwritten by each apply call, so after an undo or redo it holds the values the parts were
    // given last.
    SupportValueMap lastValues;
    SupportListMap lastLists;
    SupportGroupMap lastGroups;
    QList<QPair<const void*, const void*>> merged;
    // Successive nudges merge unless a case sets this to false between two pushes.
    bool mergeAnswer = true;
};

// Shared objects every case can hand to its command.
struct Payload
{
    // The addresses of the two parts are the keys of the value maps. Having two lets a case give
    // each part a different old value.
    spOrvoSupportInstance partA = spOrvoSupportInstance::create();
    spOrvoSupportInstance partB = spOrvoSupportInstance::create();
    spOrvoGroup group = spOrvoGroup::create();
    // Left empty, since the commands are checked for passing on the list itself and not what is in
    // it.
    spSupportInstanceList list = spSupportInstanceList::create();
    spOrvoSupportPoint point = spOrvoSupportPoint::create();
    OrvoModelInstance* model = reinterpret_cast<OrvoModelInstance*>(0x1000);  // map key only, never dereferenced
    QSharedPointer<SupportDeletionRecord> deletion = QSharedPointer<SupportDeletionRecord>::create();
    QSharedPointer<EditDragRecord> drag = QSharedPointer<EditDragRecord>::create();
    QSharedPointer<DragAttachRecord> attach = QSharedPointer<DragAttachRecord>::create();
    QSharedPointer<DragConnectionRecord> connection = QSharedPointer<DragConnectionRecord>::create();
    QSharedPointer<SupportNudgeRecord> nudge = QSharedPointer<SupportNudgeRecord>::create();
};

// One row of the table for commands with separate redo and undo calls. make and expectedPayload
// are functions because the rows are built when the tests are registered, before a test body has
// created the Payload they refer to.
struct ForwardCase
{
    const char* name;
    std::function<QUndoCommand*(OrvoSupportCommandTarget*, const Payload&)> make;
    const char* redoCall;
    const char* undoCall;
    std::function<const void*(const Payload&)> expectedPayload;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages;
// without it the struct would be printed as raw bytes.
void PrintTo(const ForwardCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// Adds nothing to the base, since each test body builds its own editor, payload and stack. The
// plain TEST cases that reuse this suite name derive from testing::Test instead and have no
// parameter.
class SupportEditCommands : public ::testing::TestWithParam<ForwardCase>
{
};

// Each command makes exactly one call per redo or undo, handing back the very
// object it was built with, however often undo and redo alternate.
TEST_P(SupportEditCommands, ForwardOneCallWithTheStoredPayload)
{
    const ForwardCase& c = GetParam();
    // Declared before the stack and so destroyed after it, because the commands on the stack call
    // back into this editor.
    RecordingSupportEditor editor;
    Payload payload;
    QUndoStack stack;
    // push() takes ownership of the new command and runs its first redo, which is why the expected
    // log starts with redoCall.
    stack.push(c.make(&editor, payload));
    // Three rounds after the push give 1 + 3 * 2 = 7 calls, starting and ending with a redo.
    // Repeating them shows that a command does not use up its payload on the first undo.
    for (int i = 0; i < 3; ++i) {
        stack.undo();
        stack.redo();
    }
    const QStringList expected{c.redoCall, c.undoCall, c.redoCall, c.undoCall, c.redoCall, c.undoCall, c.redoCall};
    EXPECT_EQ(editor.calls, expected) << c.name;
    // Checked for all seven calls, so a copy made on a later redo would be noticed as well.
    for (const void* p : editor.payloads)
        EXPECT_EQ(p, c.expectedPayload(payload)) << c.name;
}

// What a row expects has to agree with what the recorder logs for that call: the group for adding
// and removing groups, the list for the calls that note a list.
const auto groupOf = [](const Payload& p) -> const void* { return p.group.data(); };
const auto listOf = [](const Payload& p) -> const void* { return p.list.data(); };

// The last argument generates the test names. GoogleTest accepts only letters, digits and
// underscores there, so a row name such as "add groups" cannot be used with its space.
INSTANTIATE_TEST_SUITE_P(
    Commands, SupportEditCommands,
    ::testing::Values(
        ForwardCase{"add groups",
                    [](OrvoSupportCommandTarget* t, const Payload& p) -> QUndoCommand* {
                        // Each map has a single entry under the made-up model address, so first()
                        // in the recorder can only be the object from the payload.
                        return new AddSupportGroupsCommand(t, {{p.model, p.group}}, {{p.model, p.list}});
                    },
                    "redoAddSupportGroups", "undoAddSupportGroups", groupOf},
        ForwardCase{"remove groups",
                    [](OrvoSupportCommandTarget* t, const Payload& p) -> QUndoCommand* {
                        // Removing is adding run backwards: redo calls undoAddSupportGroups and
                        // undo calls redoAddSupportGroups. That is why the two names of this row
                        // are swapped.
                        return new RemoveSupportGroupsCommand(t, {{p.model, p.group}}, {{p.model, p.list}});
                    },
                    "undoAddSupportGroups", "redoAddSupportGroups", groupOf},
        ForwardCase{"delete parts",
                    [](OrvoSupportCommandTarget* t, const Payload& p) -> QUndoCommand* {
                        return new DeleteSupportInstanceCommand(t, p.deletion);
                    },
                    "redoDeleteSupportInstances", "undoDeleteSupportInstances",
                    [](const Payload& p) -> const void* { return p.deletion.data(); }},
        ForwardCase{"edit add",
                    [](OrvoSupportCommandTarget* t, const Payload& p) -> QUndoCommand* {
                        return new EditAddSupportsCommand(t, {{p.model, p.group}}, {{p.model, p.list}});
                    },
                    "redoEditAddSupports", "undoEditAddSupports", listOf},
        ForwardCase{"edit drag",
                    [](OrvoSupportCommandTarget* t, const Payload& p) -> QUndoCommand* {
                        return new EditDragSupportCommand(t, p.drag);
                    },
                    "redoEditDragSupport", "undoEditDragSupport",
                    [](const Payload& p) -> const void* { return p.drag.data(); }},
        ForwardCase{"nudge",
                    [](OrvoSupportCommandTarget* t, const Payload& p) -> QUndoCommand* {
                        return new NudgeSupportHeadsCommand(t, p.nudge);
                    },
                    "redoNudgeSupports", "undoNudgeSupports",
                    [](const Payload& p) -> const void* { return p.nudge.data(); }},
        ForwardCase{"single support",
                    [](OrvoSupportCommandTarget* t, const Payload& p) -> QUndoCommand* {
                        return new CustomDragSingleSupportCommand(t, {{p.model, p.list}});
                    },
                    "redoDragSingleSupport", "undoDragSingleSupport", listOf},
        ForwardCase{"little support",
                    [](OrvoSupportCommandTarget* t, const Payload& p) -> QUndoCommand* {
                        return new CustomDragLittleSupportCommand(t, p.list);
                    },
                    "redoDragLittleSupport", "undoDragLittleSupport", listOf},
        ForwardCase{"detach",
                    [](OrvoSupportCommandTarget* t, const Payload& p) -> QUndoCommand* {
                        return new CustomDragDettachModelCommand(t, p.list);
                    },
                    "redoDragDettachModel", "undoDragDettachModel", listOf},
        ForwardCase{"attach",
                    [](OrvoSupportCommandTarget* t, const Payload& p) -> QUndoCommand* {
                        return new CustomDragAttachSupportCommand(t, p.attach);
                    },
                    "redoDragAttachSupport", "undoDragAttachSupport",
                    [](const Payload& p) -> const void* { return p.attach.data(); }},
        ForwardCase{"connection",
                    [](OrvoSupportCommandTarget* t, const Payload& p) -> QUndoCommand* {
                        return new CustomDragConnectionCommand(t, p.connection);
                    },
                    "redoDragConnection", "undoDragConnection",
                    [](const Payload& p) -> const void* { return p.connection.data(); }}),
    CaseNames::byName);

// A single call name is enough, because redo and undo end in the same apply method. make takes the
// old values first and the new ones second.
struct ValueCase
{
    const char* call;
    std::function<QUndoCommand*(OrvoSupportCommandTarget*, const SupportValueMap&, const SupportValueMap&)> make;
};

// Undo gives every edited part back its own old value.
TEST(SupportEditCommands, ValueChangesRestoreEachPartsOwnOldValue)
{
    // Each generic lambda returns its concrete command type, which std::function converts to
    // QUndoCommand*, so the rows need no casts.
    const QList<ValueCase> cases{
        {"applyHeadLengthChange",
         [](auto* t, const auto& o, const auto& n) { return new ChangedHeadLengthCommand(t, o, n); }},
        {"applyBodyRadiusChange",
         [](auto* t, const auto& o, const auto& n) { return new ChangedSupportBodyRadiusCommand(t, o, n); }},
        {"applyTouchPointChange",
         [](auto* t, const auto& o, const auto& n) { return new ChangedSupportTouchPointCommand(t, o, n); }},
        {"applyTouchHeadRateChange",
         [](auto* t, const auto& o, const auto& n) { return new ChangedTouchHeadRateCommand(t, o, n); }},
    };
    Payload p;
    // The old values differ (1.5 and 2.5) while the new ones are both 3.0. A command that kept one
    // old value for the whole selection would still pass the redo check but fail after undo.
    const SupportValueMap before{{p.partA.data(), 1.5f}, {p.partB.data(), 2.5f}};
    const SupportValueMap after{{p.partA.data(), 3.0f}, {p.partB.data(), 3.0f}};
    for (const ValueCase& c : cases) {
        // Editor and stack are new for each kind of command, so values left by the previous one
        // cannot satisfy a check.
        RecordingSupportEditor editor;
        QUndoStack stack;
        stack.push(c.make(&editor, before, after));
        EXPECT_EQ(editor.lastValues, after) << c.call;
        stack.undo();
        EXPECT_EQ(editor.lastValues, before) << c.call;
        EXPECT_EQ(editor.calls, QStringList({c.call, c.call}));
    }
}

// Selecting applies a single list, the first in the new map. Undo has an empty old map and
// therefore clears the selection instead of applying an empty one.
TEST(SupportEditCommands, SelectUsesTheFirstEntryAndClearsWhenThereWasNone)
{
    RecordingSupportEditor editor;
    Payload p;
    const auto other = spSupportInstanceList::create();
    // The null key sorts before 0x1000, so other is the first entry although it is written second.
    const SupportListMap chosen{{p.model, p.list}, {nullptr, other}};
    QUndoStack stack;
    stack.push(new SelectSupportInstanceCommand(&editor, {}, chosen));
    stack.undo();
    // Asserted rather than expected, because the next check calls payloads.first(), which needs a
    // logged call.
    ASSERT_EQ(editor.calls, QStringList({"applySupportSelection", "clearSupportSelection"}));
    EXPECT_EQ(editor.payloads.first(), other.data()) << "the first entry in key order";

    RecordingSupportEditor boxEditor;
    QUndoStack boxStack;
    // Box selection goes through the same call in both directions and passes a map each time: redo
    // logs p.list, undo logs other.
    const SupportListMap old{{p.model, other}};
    boxStack.push(new BoxSelectedCommand(&boxEditor, old, {{p.model, p.list}}));
    boxStack.undo();
    EXPECT_EQ(boxEditor.calls, QStringList({"applyBoxSelection", "applyBoxSelection"}));
    EXPECT_EQ(boxEditor.payloads, QList<const void*>({p.list.data(), other.data()}));
}

// Spin box steps of one value on the same parts are one undo step holding
// the values from before the first; another value or other parts are not.
TEST(SupportEditCommands, ValueStepsOfOneEditMergeIntoOneStep)
{
    RecordingSupportEditor editor;
    Payload p;
    QUndoStack stack;
    const SupportValueMap original{{p.partA.data(), 1.0f}};
    // push() runs redo first and then offers the new command to the one on top, deleting the new
    // one if it was merged. The steps 1 to 2, 2 to 3 and 3 to 4 thus become one step from 1 to 4.
    stack.push(new ChangedHeadLengthCommand(&editor, original, {{p.partA.data(), 2.0f}}));
    stack.push(new ChangedHeadLengthCommand(&editor, {{p.partA.data(), 2.0f}}, {{p.partA.data(), 3.0f}}));
    stack.push(new ChangedHeadLengthCommand(&editor, {{p.partA.data(), 3.0f}}, {{p.partA.data(), 4.0f}}));
    EXPECT_EQ(stack.count(), 1);
    stack.undo();
    EXPECT_EQ(editor.lastValues, original);
    // Redo has to apply 4.0, the newest value. A merge that kept the first command's new values
    // would give 2.0 here.
    stack.redo();
    EXPECT_EQ(editor.lastValues, (SupportValueMap{{p.partA.data(), 4.0f}}));

    stack.push(new ChangedSupportBodyRadiusCommand(&editor, {{p.partA.data(), 1.0f}}, {{p.partA.data(), 2.0f}}));
    // The count of 3 below is the merged head length step, the radius step and this one for partB.
    stack.push(new ChangedHeadLengthCommand(&editor, {{p.partB.data(), 1.0f}}, {{p.partB.data(), 2.0f}}));
    EXPECT_EQ(stack.count(), 3);
}

// The nudge command cannot look into its record, so it leaves the merge decision to the editor. A
// yes keeps the stack at one step, a no adds a second.
TEST(SupportEditCommands, NudgesMergeOnlyWhenTheEditorSaysTheyAreOne)
{
    RecordingSupportEditor editor;
    Payload p;
    QUndoStack stack;
    stack.push(new NudgeSupportHeadsCommand(&editor, p.nudge));
    const auto second = QSharedPointer<SupportNudgeRecord>::create();
    stack.push(new NudgeSupportHeadsCommand(&editor, second));
    EXPECT_EQ(stack.count(), 1);
    ASSERT_EQ(editor.merged.size(), 1);
    // The older record is the one merged into and the newer one is the source; swapping them would
    // fold the step into a record that is about to be dropped.
    EXPECT_EQ(editor.merged.first(), (QPair<const void*, const void*>(p.nudge.data(), second.data())));
    editor.mergeAnswer = false;
    stack.push(new NudgeSupportHeadsCommand(&editor, QSharedPointer<SupportNudgeRecord>::create()));
    EXPECT_EQ(stack.count(), 2);
}

// A drag's commands are children of its one step: pushing the step redoes
// them in order, undoing it undoes them in reverse.
TEST(SupportEditCommands, DragCommandsRunAsChildrenOfOneStep)
{
    RecordingSupportEditor editor;
    Payload p;
    QUndoStack stack;
    // A plain QUndoCommand does no work of its own; its redo runs the children in the order they
    // were created and its undo runs them from last to first.
    auto* step = new QUndoCommand();
    // Passing step as the parent makes the command its child and gives step ownership, so only
    // step is pushed. Pushing a child as well would give it two owners.
    new CustomDragSingleSupportCommand(&editor, {{p.model, p.list}}, step);
    new CustomDragAttachSupportCommand(&editor, p.attach, step);
    new CustomDragDettachModelCommand(&editor, p.list, step);
    new CustomDragLittleSupportCommand(&editor, p.list, step);
    new CustomDragConnectionCommand(&editor, p.connection, step);
    stack.push(step);
    stack.undo();
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(editor.calls, QStringList({"redoDragSingleSupport", "redoDragAttachSupport", "redoDragDettachModel",
                                         "redoDragLittleSupport", "redoDragConnection", "undoDragConnection",
                                         "undoDragLittleSupport", "undoDragDettachModel", "undoDragAttachSupport",
                                         "undoDragSingleSupport"}));
}

// The command keeps the editor's objects alive after the editor lets go.
TEST(SupportEditCommands, CommandKeepsThePartsAlive)
{
    RecordingSupportEditor editor;
    QUndoStack stack;
    // A weak pointer watches the list without keeping it alive.
    QWeakPointer<SupportInstanceList> watched;
    {
        // Leaving this scope destroys the payload, so the command on the stack then has the last
        // strong reference. The editor logged only an address.
        Payload p;
        watched = p.list;
        stack.push(new CustomDragLittleSupportCommand(&editor, p.list));
    }
    EXPECT_FALSE(watched.isNull());
    // Clearing the stack deletes the command and with it that last reference, which shows that
    // nothing else was holding the list.
    stack.clear();
    EXPECT_TRUE(watched.isNull());
}

}  // namespace
