#ifndef SCHOLIX_EVENT_H
#define SCHOLIX_EVENT_H
//------------------------------------------------------------------------------
//  Event: one scripted happening or task of a level, held by value in the
//  event manager's list. It waits for its date and preconditions, starts
//  (its pre-actions play), fires after a delay and ends with a positive or
//  negative result whose actions play.
//
//  The precondition and action cells of the event table are parsed here.
//  Event tables are shipped data: every fault in a cell is fatal, so a
//  broken table never starts a half-parsed level.
//------------------------------------------------------------------------------
#include "scholix/economy/gametimestamp.h"
#include "util/xarray.h"
#include "util/xstring.h"

class Event {
public:
    // The most wrong answers a task counts and a saved game may carry:
    // more than any pupil gives. A wrong answer beyond it counts no more.
    static constexpr int MaxAttempts = 1000000;
    enum Type {
        InvalidType = 0,
        Renaturierung = 1,
        Landwirtschaft = 2,
        Mikroflorantis = 3,
        Genetik = 4,
        HumanFlorantis = 5,
        // Numbered and drawn into task sets, but decided at once.
        TaskableDirect = 6,
        // Decided at once, outside the task sets; winning one earns no score.
        Direkt = 7,
    };
    enum State {
        Inactive,
        Waiting,
        Pending,
        Fired,
    };
    enum Result {
        InvalidResult = 0,
        Positive = 1,
        Negative = 2,
    };

    struct Precondition {
        enum Type {
            Invalid = 0,
            Building = 1,
            BuildingExists = 2,
            EventRight = 3,
            EventWrong = 4,
            EventAny = 5,
            BuildingIdle = 6,
            NoBuilding = 7,
            Money = 8,
            Wage = 9,
            Rena = 10,
            Contermination = 11,
            Communication = 12,
        };
        enum Comparison {
            Greater,
            Less,
            Equal,
        };

        Precondition() : type(Invalid), value(0), comparison(Equal) {}

        // The type of a keyword; any other text is fatal.
        static int StringToType(const xString& keyword);
        // The keyword of a type, null for any other value.
        static const char* TypeToString(int type);

        int type;
        xString argument;
        int value;
        Comparison comparison;
    };

    struct Action {
        enum Type {
            Invalid = 0,
            Ticker = 1,
            Picture = 2,
            Text = 3,
            Audio = 4,
            Production = 5,
            Residence = 6,
            Demand = 7,
            Price = 8,
            PlayerMoney = 9,
            Knowledge = 10,
            Video = 11,
            Fire = 12,
            Strike = 13,
            Blackout = 14,
            GuiBlink = 15,
            Deliver = 16,
            LevelOverlay = 17,
            ShowKovalPage = 18,
            EndGame = 19,
            EndLevel = 20,
            EnableLevel = 21,
        };
        // Tokens 1..5 are the knowledge areas 0..4, tokens 6..18 the
        // product types 0..12, both in their own order.
        enum Token {
            NoToken = 0,
            FirstKnowledgeToken = 1,
            LastKnowledgeToken = 5,
            FirstProductToken = 6,
            LastProductToken = 18,
        };

        Action() : type(Invalid), value(0), token(NoToken) {}
        Action(int t, int v) : type(t), value(v), token(NoToken) {}

        // The type of a keyword; any other text is fatal.
        static int StringToType(const xString& keyword);
        // The keyword of a type, null for any other value.
        static const char* TypeToString(int type);
        // The token of a text (exact, case-sensitive), NoToken when none
        // matches.
        static int StringToToken(const xString& text);
        // Stores the argument together with its token.
        void SetArgument(const xString& text);

        int type;
        xString argument;
        int value;
        int token;
    };

    Event();

    // The type of a key of the event table; any other text is fatal.
    static Type StringToType(const xString& key);
    // The key of a type, null for InvalidType and any other value.
    static const char* TypeToString(int type);
    static Result StringToResult(const xString& text);
    static const char* ResultToString(int result);
    // The leading decimal integer after leading blanks (a task's number at
    // the start of its name, a figure of a statement), 0 when there is none.
    static int LeadingInt(const xString& s);

    // Append what a table cell holds. Returns true.
    bool ParsePreconditions(const xString& cell);
    bool ParseActions(const xString& cell, xArray<Action>& list);
    bool ParsePreActions(const xString& cell) { return this->ParseActions(cell, this->preActions); }
    bool ParsePositiveActions(const xString& cell) { return this->ParseActions(cell, this->positiveActions); }
    bool ParseNegativeActions(const xString& cell) { return this->ParseActions(cell, this->negativeActions); }

    // An empty cell ("<invalid>") changes nothing; otherwise the first
    // action of the type takes the text, or one is appended.
    void SetPreAction(int actionType, const xString& text) { SetAction(this->preActions, actionType, text); }
    void SetPositiveAction(int actionType, const xString& text) { SetAction(this->positiveActions, actionType, text); }
    void SetNegativeAction(int actionType, const xString& text) { SetAction(this->negativeActions, actionType, text); }

    bool IsTaskEvent() const { return Direkt != this->type; }
    // A task whose page a building offers: the Gaertnerei's, or a research
    // lab's of the type's knowledge area.
    bool IsBuildingTask() const { return (this->type >= Renaturierung) && (this->type <= HumanFlorantis); }
    // Its positive actions end the level.
    bool EndsLevel() const;

    // Decide the event: set the result and let the event manager play the
    // positive or negative actions. The narration that sent the player to
    // the task is dropped first, whether it waits, shows or hides behind a
    // page: a box that outlived its task would send the player to nothing.
    void SetPositiveResult();
    void SetNegativeResult();

    const GameTimeStamp& GetDate() const { return this->date; }
    void SetDate(const GameTimeStamp& d) { this->date = d; }
    Type GetType() const { return this->type; }
    void SetType(Type t);
    const xString& GetName() const { return this->name; }
    void SetName(const xString& n) { this->name = n; }
    int GetNumber() const { return this->number; }
    // -1 for no number, else at least 1.
    void SetNumber(int n);
    int GetKovalPage() const { return this->kovalPage; }
    void SetKovalPage(int p) { this->kovalPage = p; }
    int GetAttempts() const { return this->attempts; }
    void SetAttempts(int n);
    int GetRetries() const { return this->retries; }
    void SetRetries(int n);
    State GetState() const { return this->state; }
    void SetState(State s);
    double GetDelay() const { return this->delay; }
    void SetDelay(double d) { this->delay = d; }
    double GetFireTime() const { return this->fireTime; }
    void SetFireTime(double t) { this->fireTime = t; }
    Result GetResult() const { return this->result; }
    void SetResult(Result r);
    int GetMaxLoopCount() const { return this->maxLoopCount; }
    // At least 0 and not below the firings still due.
    void SetMaxLoopCount(int n);
    int GetLoopCount() const { return this->loopCount; }
    // 0 to the maximum loop count.
    void SetLoopCount(int n);
    int GetLoopDelay() const { return this->loopDelay; }
    void SetLoopDelay(int days);

    xArray<Precondition>& GetPreconditions() { return this->preconditions; }
    const xArray<Precondition>& GetPreconditions() const { return this->preconditions; }
    xArray<Action>& GetPreActions() { return this->preActions; }
    const xArray<Action>& GetPreActions() const { return this->preActions; }
    xArray<Action>& GetPositiveActions() { return this->positiveActions; }
    const xArray<Action>& GetPositiveActions() const { return this->positiveActions; }
    xArray<Action>& GetNegativeActions() { return this->negativeActions; }
    const xArray<Action>& GetNegativeActions() const { return this->negativeActions; }

private:
    static void SetAction(xArray<Action>& list, int actionType, const xString& text);

    GameTimeStamp date;
    Type type;
    xString name;
    int number;
    int kovalPage;
    int attempts;
    int retries;
    xArray<Precondition> preconditions;
    xArray<Action> preActions;
    xArray<Action> positiveActions;
    xArray<Action> negativeActions;
    State state;
    double delay;
    double fireTime;
    Result result;
    int maxLoopCount;
    int loopCount;
    int loopDelay;
};

#endif
