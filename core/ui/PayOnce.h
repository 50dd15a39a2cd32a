// A payment a screen owes and pays at most once: whichever path comes first (an answer, a
// close, the way out) pays what is owed into the save data, and later paths find nothing.
// Amounts are whole coins (or diamonds). A value held by the screen that owes it.
#pragma once

class PayOnce {
public:
    enum class Currency { Gold, Diamonds };
    explicit PayOnce(Currency currency = Currency::Gold) : currency_(currency) {}

    // From now on `amount` is owed, in place of what was owed before (a doubling raises it);
    // nothing is owed for an amount ≤ 0.
    void owe(int amount) { owed_ = amount > 0 ? amount : 0; }
    bool owes() const { return owed_ > 0; }
    int owed() const { return owed_; }
    // Adds what is owed to the save data's currency and answers it; then nothing is owed.
    // Answers 0, adding nothing, when nothing was owed.
    int pay();

private:
    Currency currency_;
    int owed_ = 0;
};
