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
    double vote;  // what its cover weighs in a hard vote
};

// A row's largest vote and its class (the first of equal ones), and the
// largest vote of the other classes; a NaN leaves no class ahead.
struct Lead {
    int cls = -1;
    double second = std::numeric_limits<double>::infinity();
};

Lead LeadOf(const std::vector<double>& votes)
{
    Lead lead;
    double first = -std::numeric_limits<double>::infinity();
    double second = -std::numeric_limits<double>::infinity();
    for (std::size_t c = 0; c < votes.size(); ++c) {
        if (std::isnan(votes[c]))
            return {};
        if (votes[c] > first) {
            second = first;
            first = votes[c];
            lead.cls = static_cast<int>(c);
        } else if (votes[c] > second) {
            second = votes[c];
        }
    }
    lead.second = second;
    return lead;
}

bool HasVotes(const std::vector<double>& votes)
{
    return std::any_of(votes.begin(), votes.end(), [](double v) { return v > 0.0; });
}

}  // namespace

void CompactClassModels(ClassModels& models, const TableRows& table, const std::vector<int>& rows, int targetColumn,
                        const PredictionRule& rule)
{
    // A term below its class's least voting rank is left out before any
    // row is weighed, and its distance is never looked at: it is not
    // measured.
    std::vector<char> voting;
    for (const ClassModels::Class& cls : models.classes) {
        const unsigned least = LeastVotingRank(cls.model, rule);
        for (const Term& term : cls.model.terms)
            voting.push_back(term.rank >= least);
    }
    std::vector<std::vector<double>> distances;
    distances.reserve(rows.size());
    for (int r : rows) {
        std::vector<double>& row = distances.emplace_back();
        row.reserve(voting.size());
        std::size_t t = 0;
        for (const ClassModels::Class& cls : models.classes)
            for (const Term& term : cls.model.terms)
                row.push_back(voting[t++] ? DistanceFromTerm(term, table[r], models.columnSpread)
                                          : std::numeric_limits<double>::infinity());
    }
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
            terms.push_back({static_cast<int>(c), static_cast<int>(t), own[t].rank, TermVote(own[t], rule)});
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

    const std::size_t n = rows.size();
    const bool hard = rule.soft <= 0.0;
    std::vector<char> gone(termCount);
    for (std::size_t t = 0; t < termCount; ++t)
        gone[t] = !kept[t];
    // Each row's vote per class, added as ClassVotes adds them, term after
    // term; a term left out weighs nothing and adds nothing. A hard vote
    // gives a term's rank to the rows it covers, a soft one its weight,
    // kept term by term, nearly everywhere.
    std::vector<std::vector<double>> votes(n, std::vector<double>(classCount, 0.0));
    std::vector<std::vector<std::size_t>> covered(hard ? termCount : 0);
    std::vector<std::vector<double>> weights(hard ? 0 : termCount);
    for (const std::size_t t : voting) {
        const int c = terms[t].cls;
        if (hard) {
            const double vote = terms[t].vote;
            for (std::size_t i = 0; i < n; ++i)
                if (distances[i][t] == 0.0 && vote != 0.0) {
                    votes[i][c] += vote;
                    covered[t].push_back(i);
                }
        } else {
            const double share = terms[t].vote / std::max(1, models.classes[c].model.targetRows);
            weights[t].resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                weights[t][i] = share * std::exp(-distances[i][t] / rule.soft);
                votes[i][c] += weights[t][i];
            }
        }
    }
    const auto weightOf = [&](std::size_t t, std::size_t i) {
        return hard ? terms[t].vote : weights[t][i];
    };
    // Soft votes taken away one by one drift from the sums the prediction
    // adds afresh; where the drift could move a row's class (votes nearly
    // tied, or nearly none), the row's votes are added again as the
    // prediction adds them, so that no term goes that the prediction needs.
    // The margin bounds the drift of both sums, weights being at least 0.
    std::vector<double> drift(hard ? 0 : n, 0.0);
    for (std::size_t i = 0; i < drift.size(); ++i)
        drift[i] = 4.0 * static_cast<double>(termCount + 2) * std::numeric_limits<double>::epsilon() *
                   *std::max_element(votes[i].begin(), votes[i].end());
    const auto mayDrift = [&](std::size_t i) {
        if (hard || drift[i] == 0.0)
            return false;
        const std::vector<double>& vote = votes[i];
        double top = vote[0];
        double second = -kGone;
        for (std::size_t c = 1; c < classCount; ++c) {
            if (vote[c] > top) {
                second = top;
                top = vote[c];
            } else if (vote[c] > second) {
                second = vote[c];
            }
        }
        return top <= drift[i] || second >= top - drift[i];
    };
    std::vector<double> stored;
    const auto addAgain = [&](std::size_t i, std::size_t also) {
        std::fill(votes[i].begin(), votes[i].end(), 0.0);
        for (const std::size_t t : voting)
            if (!gone[t] && t != also)
                votes[i][terms[t].cls] += weights[t][i];
    };
    // The distances as the prediction sees them, the terms left out (and
    // the one weighed) infinitely far.
    std::vector<double> seen;
    const auto see = [&](std::size_t i, std::size_t also) {
        seen = distances[i];
        for (std::size_t t = 0; t < termCount; ++t)
            if (gone[t] || t == also)
                seen[t] = kGone;
    };
    const auto withoutVotes = [&](std::size_t i, std::size_t also) {
        see(i, also);
        return ClassWithoutVotes(models, seen, rule);
    };
    // The class of a row by its votes; only a tie looks at the distances.
    const auto voted = [&](std::size_t i, std::size_t also) {
        const int winner = ClassOfVotes(models, votes[i]);
        if (!AnyTiedClasses(models, votes[i], winner))
            return winner;
        see(i, also);
        return ClassOfVotes(models, votes[i], seen, rule);
    };
    const auto isTied = [&](std::size_t i) {
        return AnyTiedClasses(models, votes[i], ClassOfVotes(models, votes[i]));
    };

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
    const auto reachOf = [&](std::size_t i) {
        double reach = kGone;
        for (const std::size_t t : consultedTerms)
            if (!gone[t])
                reach = std::min(reach, distances[i][t]);
        return reach;
    };

    // Only the rows without votes go by the reach. Removing terms only
    // takes votes away, so a row once without votes stays so.
    std::vector<int> predicted(n);
    std::vector<int> actual(n);
    std::vector<char> voteless(n, 0);
    std::vector<double> reach(n, kGone);
    std::vector<std::size_t> votelessRows;
    const auto loseVotes = [&](std::size_t i) {
        voteless[i] = 1;
        votelessRows.push_back(i);
        reach[i] = reachOf(i);
    };
    std::vector<char> tied(n, 0);
    std::vector<std::size_t> tiedRows;
    const auto listTied = [&] {
        tiedRows.clear();
        for (std::size_t i = 0; i < n; ++i)
            if (tied[i])
                tiedRows.push_back(i);
    };
    // Each row's largest vote, its class and the largest vote of the other
    // classes: a weight that leaves the row's class still strictly ahead
    // of all others, above 0 and beyond the reach of drift, leaves the row
    // where it is.
    std::vector<Lead> leads(n);
    for (std::size_t i = 0; i < n; ++i) {
        leads[i] = LeadOf(votes[i]);
        actual[i] = ClassOf(models, table[rows[i]][targetColumn]);
        const int byVotes = voted(i, termCount);
        predicted[i] = byVotes >= 0 ? byVotes : withoutVotes(i, termCount);
        if (!HasVotes(votes[i]))
            loseVotes(i);
        tied[i] = isTied(i);
    }
    listTied();

    std::vector<std::pair<std::size_t, int>> changed;
    for (const std::size_t t : order) {
        const int c = terms[t].cls;
        changed.clear();
        int gained = 0;
        const auto weigh = [&](std::size_t i, double w) {
            // Less vote for a class that did not win a row leaves the row
            // to its winner; a row without votes goes by the nearest term,
            // which may be this one; a tie of votes by the nearest term
            // outside the row, which may be this one too.
            if (!voteless[i] ? (w == 0.0 && !tied[i]) || predicted[i] != c
                             : !consulted[c] || distances[i][t] > reach[i])
                return;
            if (!voteless[i] && leads[i].cls == c) {
                const double reduced = votes[i][c] - w;
                const bool steady =
                    hard || drift[i] == 0.0 || (reduced > drift[i] && leads[i].second < reduced - drift[i]);
                if (reduced > leads[i].second && reduced > 0.0 && steady)
                    return;
            }
            const double vote = votes[i][c];
            votes[i][c] -= w;
            // Votes that may have drifted were added again when they last
            // changed, so a weight of 0 leaves them right.
            const bool again = w != 0.0 && mayDrift(i);
            if (again) {
                stored.assign(votes[i].begin(), votes[i].end());
                stored[c] = vote;
                addAgain(i, t);
            }
            int now = voted(i, t);
            if (again)
                votes[i].assign(stored.begin(), stored.end());
            else
                votes[i][c] = vote;
            if (now < 0)
                now = withoutVotes(i, t);
            if (now != predicted[i]) {
                gained += (now == actual[i]) - (predicted[i] == actual[i]);
                changed.emplace_back(i, now);
            }
        };
        if (hard) {
            for (const std::size_t i : covered[t])
                if (!voteless[i])
                    weigh(i, weightOf(t, i));
            for (const std::size_t i : votelessRows)
                weigh(i, distances[i][t] == 0.0 ? terms[t].vote : 0.0);
            for (const std::size_t i : tiedRows)
                if (distances[i][t] != 0.0)
                    weigh(i, 0.0);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                weigh(i, weights[t][i]);
        }
        if (gained < 0)
            continue;
        kept[t] = 0;
        gone[t] = 1;
        const std::size_t before = votelessRows.size();
        for (std::size_t v = 0; v < before; ++v) {
            const std::size_t i = votelessRows[v];
            if (distances[i][t] == reach[i])
                reach[i] = reachOf(i);
        }
        bool tiesMoved = false;
        const auto take = [&](std::size_t i) {
            votes[i][c] -= weightOf(t, i);
            if (mayDrift(i))
                addAgain(i, termCount);
            leads[i] = LeadOf(votes[i]);
            if (!voteless[i] && !HasVotes(votes[i]))
                loseVotes(i);
            const char now = !voteless[i] && isTied(i);
            tiesMoved |= now != tied[i];
            tied[i] = now;
        };
        if (hard)
            for (const std::size_t i : covered[t])
                take(i);
        else
            for (std::size_t i = 0; i < n; ++i)
                take(i);
        if (tiesMoved)
            listTied();
        for (const auto& [i, now] : changed)
            predicted[i] = now;
    }

    return kept;
}

}  // namespace torv
