#include "CompactModels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace torv {

namespace {

// A term of the models by its class and its place there.
struct TermAt {
    int cls;
    int index;
    unsigned rank;
};

// What each row knows of the models' prediction: the distance from every
// term (infinite from a term left out), each class's vote, the class
// predicted and the actual one.
struct RowState {
    std::vector<double> distances;
    std::vector<double> weights;  // what each term adds to its class's vote
    std::vector<double> votes;
    int predicted;
    int actual;
    double reach = 0.0;  // the distance of the nearest term a row without votes may go by
};

bool HasVotes(const std::vector<double>& votes)
{
    return std::any_of(votes.begin(), votes.end(), [](double v) { return v > 0.0; });
}

}  // namespace

void CompactClassModels(ClassModels& models, const TableRows& table, const std::vector<int>& rows, int targetColumn,
                        const PredictionRule& rule)
{
    std::vector<std::vector<double>> distances;
    distances.reserve(rows.size());
    for (int r : rows)
        distances.push_back(TermDistances(models, table[r]));
    const std::vector<char> kept = CompactTerms(models, table, rows, targetColumn, rule, distances);
    std::size_t t = 0;
    for (ClassModels::Class& cls : models.classes) {
        std::vector<Term> left;
        for (Term& term : cls.model.terms)
            if (kept[t++])
                left.push_back(std::move(term));
        for (std::size_t n = 0; n < left.size(); ++n)
            left[n].number = static_cast<int>(n) + 1;
        cls.model.terms = std::move(left);
    }
}

std::vector<char> CompactTerms(const ClassModels& models, const TableRows& table, const std::vector<int>& rows,
                               int targetColumn, const PredictionRule& rule,
                               const std::vector<std::vector<double>>& distances)
{
    const std::size_t classCount = models.classes.size();
    std::vector<TermAt> terms;
    for (std::size_t c = 0; c < classCount; ++c) {
        const std::vector<Term>& own = models.classes[c].model.terms;
        for (std::size_t t = 0; t < own.size(); ++t)
            terms.push_back({static_cast<int>(c), static_cast<int>(t), own[t].rank});
    }
    const std::size_t termCount = terms.size();
    // A term left out lies infinitely far from every row: it covers none,
    // weighs nothing in a soft vote and is no row's nearest term, so the
    // prediction itself tells what the models say without it.
    constexpr double kGone = std::numeric_limits<double>::infinity();
    std::vector<unsigned> least(classCount);
    for (std::size_t c = 0; c < classCount; ++c)
        least[c] = LeastVotingRank(models.classes[c].model, rule);
    std::vector<char> kept(termCount);
    std::vector<std::size_t> voting;
    for (std::size_t t = 0; t < termCount; ++t) {
        kept[t] = terms[t].rank >= least[terms[t].cls];
        if (kept[t])
            voting.push_back(t);
    }
    // The largest term of each class stays, and with it the class's least
    // voting rank.
    std::vector<std::size_t> largest(classCount, termCount);
    for (std::size_t t = 0; t < termCount; ++t) {
        std::size_t& top = largest[terms[t].cls];
        if (top == termCount || terms[t].rank > terms[top].rank)
            top = t;
    }

    // What a term adds to its class's vote for a row at distance d.
    const auto weight = [&](std::size_t t, double d) {
        if (rule.soft > 0.0)
            return static_cast<double>(terms[t].rank) / std::max(1, models.classes[terms[t].cls].model.targetRows) *
                   std::exp(-d / rule.soft);
        return d == 0.0 ? static_cast<double>(terms[t].rank) : 0.0;
    };

    std::vector<RowState> states;
    states.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowState s{distances[i], std::vector<double>(termCount, 0.0), std::vector<double>(classCount, 0.0), 0,
                   ClassOf(models, table[rows[i]][targetColumn]), 0.0};
        for (std::size_t t = 0; t < termCount; ++t)
            if (!kept[t])
                s.distances[t] = kGone;
        // The votes as ClassVotes adds them, term after term; a term left
        // out weighs nothing and adds nothing.
        for (const std::size_t t : voting) {
            s.weights[t] = weight(t, s.distances[t]);
            s.votes[terms[t].cls] += s.weights[t];
        }
        const int voted = ClassOfVotes(models, s.votes);
        s.predicted = voted >= 0 ? voted : ClassWithoutVotes(models, s.distances, rule);
        states.push_back(std::move(s));
    }

    // Smallest first; of equal ranks the later term.
    std::vector<std::size_t> order;
    for (std::size_t t = 0; t < termCount; ++t)
        if (kept[t] && largest[terms[t].cls] != t)
            order.push_back(t);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return terms[a].rank != terms[b].rank ? terms[a].rank < terms[b].rank : a > b;
    });
    // A row without votes goes to the class of the nearest term (of the
    // largest classes, when they tie for the majority; else to the
    // majority, whatever the terms): only a term no farther than the
    // nearest can change where it goes.
    std::vector<char> consulted(classCount, rule.nearest);
    if (!rule.nearest && classCount > 0) {
        int tied = 0;
        for (std::size_t c = 0; c < classCount; ++c) {
            consulted[c] = models.classes[c].trainingRows == models.classes[models.majority].trainingRows;
            tied += consulted[c];
        }
        if (tied < 2)
            std::fill(consulted.begin(), consulted.end(), 0);
    }
    std::vector<std::size_t> consultedTerms;
    for (const std::size_t t : voting)
        if (consulted[terms[t].cls])
            consultedTerms.push_back(t);
    // Of the terms left out none is nearer than another, as none is near.
    const auto reachOf = [&](const RowState& s) {
        double reach = kGone;
        for (const std::size_t t : consultedTerms)
            reach = std::min(reach, s.distances[t]);
        return reach;
    };
    for (RowState& s : states)
        s.reach = reachOf(s);

    // A hard vote weighs a term only in the rows it covers, so only those
    // and the rows without votes need a look when it goes; a soft one
    // weighs every term nearly everywhere.
    const bool hard = rule.soft <= 0.0;
    std::vector<std::vector<std::size_t>> covered(hard ? termCount : 0);
    std::vector<char> voteless(states.size(), 0);
    std::vector<std::size_t> votelessRows;
    if (hard) {
        for (std::size_t i = 0; i < states.size(); ++i) {
            for (const std::size_t t : order)
                if (states[i].weights[t] != 0.0)
                    covered[t].push_back(i);
            if (!HasVotes(states[i].votes)) {
                voteless[i] = 1;
                votelessRows.push_back(i);
            }
        }
    }

    std::vector<std::pair<std::size_t, int>> changed;
    for (const std::size_t t : order) {
        const int c = terms[t].cls;
        changed.clear();
        int gained = 0;
        const auto weigh = [&](std::size_t i) {
            RowState& s = states[i];
            const double w = s.weights[t];
            // Less vote for a class that did not win a row leaves the row
            // to its winner; a row without votes goes by the nearest term,
            // which may be this one.
            if (HasVotes(s.votes) ? w == 0.0 || s.predicted != c : !consulted[c] || s.distances[t] > s.reach)
                return;
            const double vote = s.votes[c];
            s.votes[c] -= w;
            int now = ClassOfVotes(models, s.votes);
            s.votes[c] = vote;
            if (now < 0) {
                const double d = s.distances[t];
                s.distances[t] = kGone;
                now = ClassWithoutVotes(models, s.distances, rule);
                s.distances[t] = d;
            }
            if (now != s.predicted) {
                gained += (now == s.actual) - (s.predicted == s.actual);
                changed.emplace_back(i, now);
            }
        };
        if (hard) {
            for (const std::size_t i : covered[t])
                if (!voteless[i])
                    weigh(i);
            for (const std::size_t i : votelessRows)
                weigh(i);
        } else {
            for (std::size_t i = 0; i < states.size(); ++i)
                weigh(i);
        }
        if (gained < 0)
            continue;
        kept[t] = 0;
        for (std::size_t i = 0; i < states.size(); ++i) {
            RowState& s = states[i];
            s.votes[c] -= s.weights[t];
            const bool nearest = s.distances[t] == s.reach;
            s.distances[t] = kGone;
            if (nearest)
                s.reach = reachOf(s);
            if (hard && !voteless[i] && s.weights[t] != 0.0 && !HasVotes(s.votes)) {
                voteless[i] = 1;
                votelessRows.push_back(i);
            }
        }
        for (const auto& [i, now] : changed)
            states[i].predicted = now;
    }

    return kept;
}

}  // namespace torv
