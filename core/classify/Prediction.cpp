/*
 * Predicts the class of a row from the terms of the class models. The row's distance from each
 * term is measured first, zero meaning that the term holds the row; the voting terms then add up
 * to a score per class, and the highest score wins. Ties go by training rows and then by the
 * nearest term outside the row, and a row without votes falls to the nearest term or the majority
 * class. Distances and term votes are flat lists, class after class and term after term, so each
 * walk over them must advance its index in that same order.
 */
#include "Prediction.h"

#include <algorithm>
#include <cmath>

namespace torv {

double DistanceFromTerm(const Term& term, const std::vector<double>& row, const std::vector<double>& columnSpread)
{
    double distance = 0.0;
    for (const Factor& f : term.factors) {
        // Factors number their columns from 1, the row and the spreads from 0.
        const int col = f.column - 1;
        const double v = row[col];
        if (f.Admits(v))
            continue;
        // A value on an open end lies outside by nothing measurable; it
        // still counts as outside, by the least amount.
        const double beyond = v <= f.lower ? f.lower - v : v - f.upper;
        // Measured in spreads of the column, so that columns of different units add up. With
        // bounds 2 and 5, spread 2 and value 6, this adds 0.5. The tiny extra keeps the sum above
        // zero, since callers take exactly zero as inside.
        distance += std::max(beyond, 0.0) / columnSpread[col] + 1e-12;
    }
    return distance;
}

double TermVote(const Term& term, const PredictionRule& rule)
{
    if (!rule.confidence)
        return term.rank;
    // The vote is the rank times the lower end of the Wilson interval, at 95 percent, for the
    // share of target rows. Rank 10 with no non-target rows gives a bound of 0.722 and a vote of
    // about 7.22, so small or impure terms count for less than their rank.
    const double z2 = 1.96 * 1.96;
    const double n = static_cast<double>(term.rank + term.nonTargetRows.size());
    const double p = n > 0.0 ? term.rank / n : 0.0;
    const double bound =
        n > 0.0 ? (p + z2 / (2 * n) - 1.96 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n))) / (1 + z2 / n) : 0.0;
    // Steps of 1/1024 are exact in binary, so plain sums of votes come out the same in whatever
    // order they are added, and the tests for equal scores can use ==.
    return std::round(1024.0 * term.rank * std::max(bound, 0.0)) / 1024.0;
}

std::vector<double> TermDistances(const ClassModels& models, const std::vector<double>& row)
{
    std::size_t termCount = 0;
    for (const ClassModels::Class& c : models.classes)
        termCount += c.model.terms.size();
    std::vector<double> distances;
    distances.reserve(termCount);
    for (const ClassModels::Class& c : models.classes)
        for (const Term& term : c.model.terms)
            distances.push_back(DistanceFromTerm(term, row, models.columnSpread));
    return distances;
}

unsigned LeastVotingRank(const Model& model, const PredictionRule& rule)
{
    // Asked for every row predicted: the highest rank is looked for only
    // until one reaches the min-rank, which the largest terms, listed
    // first, mostly do at once.
    const unsigned minRank = static_cast<unsigned>(std::max(rule.minRank, 0));
    unsigned top = 0;
    for (const Term& term : model.terms) {
        if (top >= minRank)
            break;
        top = std::max(top, term.rank);
    }
    // Capped at the class's own top rank, so that a class with terms has at least one that votes.
    // With a min-rank of 5, ranks 8 and 4 give 5, while ranks 3 and 2 give 3. The order of the
    // terms affects only the speed.
    return std::min(top, minRank);
}

namespace {

// The class of the nearest voting term, among the classes allowed (all
// when none are given): of equally near terms the higher rank, then the
// class with more training rows, as a tie of votes goes; the earlier class
// only when even those are equal.
int NearestClass(const ClassModels& models, const std::vector<double>& distances, const PredictionRule& rule,
                 const std::vector<char>& allowed = {}, bool outsideOnly = false)
{
    // Stays -1 when no term qualifies; callers then fall back on their own choice.
    int best = -1;
    double bestDistance = 0.0;
    unsigned bestRank = 0;
    std::size_t t = 0;
    for (std::size_t c = 0; c < models.classes.size(); ++c) {
        const std::vector<Term>& terms = models.classes[c].model.terms;
        if (!allowed.empty() && !allowed[c]) {
            // The terms of a class passed over still take up places in distances.
            t += terms.size();
            continue;
        }
        const unsigned least = LeastVotingRank(models.classes[c].model, rule);
        for (const Term& term : terms) {
            const double d = distances[t++];
            if (term.rank < least || (outsideOnly && d == 0.0))
                continue;
            const bool tied = d == bestDistance && term.rank == bestRank;
            // The test of best comes first, so that classes[best] is not read before there is one.
            if (best < 0 || d < bestDistance || (d == bestDistance && term.rank > bestRank) ||
                (tied && models.classes[c].trainingRows > models.classes[best].trainingRows)) {
                best = static_cast<int>(c);
                bestDistance = d;
                bestRank = term.rank;
            }
        }
    }
    return best;
}

}  // namespace

int PredictClass(const ClassModels& models, const std::vector<double>& row, const PredictionRule& rule)
{
    return PredictClassFrom(models, TermDistances(models, row), rule);
}

std::vector<double> TermVotes(const ClassModels& models, const PredictionRule& rule)
{
    std::vector<double> votes;
    for (const ClassModels::Class& cls : models.classes)
        for (const Term& term : cls.model.terms)
            votes.push_back(TermVote(term, rule));
    return votes;
}

std::vector<double> ClassVotes(const ClassModels& models, const std::vector<double>& distances, const PredictionRule& rule)
{
    return ClassVotes(models, distances, TermVotes(models, rule), rule);
}

// Term votes depend on the models and the rule but not on the row, so a caller with many rows can
// compute them once and pass them in.
std::vector<double> ClassVotes(const ClassModels& models, const std::vector<double>& distances,
                               const std::vector<double>& termVotes, const PredictionRule& rule)
{
    std::vector<double> votes(models.classes.size(), 0.0);
    std::size_t t = 0;
    for (std::size_t c = 0; c < models.classes.size(); ++c) {
        const ClassModels::Class& cls = models.classes[c];
        const unsigned least = LeastVotingRank(cls.model, rule);
        for (const Term& term : cls.model.terms) {
            const double vote = termVotes[t];
            const double d = distances[t++];
            if (term.rank < least)
                continue;
            // A soft rule lets distant terms vote too, fading with distance, and divides by the
            // class's target rows so that size alone does not win: vote 6, 12 target rows and a
            // distance equal to soft give 0.5 * 0.368 = 0.184. Otherwise only terms that hold the
            // row count. An infinite distance adds nothing either way.
            if (rule.soft > 0.0)
                votes[c] += vote / std::max(1, cls.model.targetRows) * std::exp(-d / rule.soft);
            else if (d == 0.0)
                votes[c] += vote;
        }
    }
    return votes;
}

int ClassOfVotes(const ClassModels& models, const std::vector<double>& votes)
{
    int best = -1;
    double bestScore = 0.0;
    for (std::size_t c = 0; c < models.classes.size(); ++c) {
        const double score = votes[c];
        // Of equal scores, the class with more training rows, then the earlier one.
        const bool better = score > bestScore || (best >= 0 && score == bestScore &&
                                                  models.classes[c].trainingRows > models.classes[best].trainingRows);
        // A class must score above zero to win, so the result is -1 when nothing voted.
        if (score > 0.0 && (best < 0 || better)) {
            best = static_cast<int>(c);
            bestScore = score;
        }
    }
    return best;
}

std::vector<char> TiedClasses(const ClassModels& models, const std::vector<double>& votes, int winner)
{
    if (winner < 0)
        return {};
    std::vector<char> tied(models.classes.size(), 0);
    int count = 0;
    for (std::size_t c = 0; c < models.classes.size(); ++c) {
        tied[c] = votes[c] == votes[winner] && models.classes[c].trainingRows == models.classes[winner].trainingRows;
        count += tied[c];
    }
    // The winner counts itself, so a real tie needs two. Empty stands for no tie, but NearestClass
    // reads an empty list as all classes allowed.
    if (count < 2)
        tied.clear();
    return tied;
}

// The same test as in TiedClasses, without building a list; the two conditions must stay alike.
bool AnyTiedClasses(const ClassModels& models, const std::vector<double>& votes, int winner)
{
    if (winner < 0)
        return false;
    for (std::size_t c = 0; c < models.classes.size(); ++c)
        if (static_cast<int>(c) != winner && votes[c] == votes[winner] &&
            models.classes[c].trainingRows == models.classes[winner].trainingRows)
            return true;
    return false;
}

int ClassOfVotes(const ClassModels& models, const std::vector<double>& votes, const std::vector<double>& distances,
                 const PredictionRule& rule)
{
    const int winner = ClassOfVotes(models, votes);
    if (!AnyTiedClasses(models, votes, winner))
        return winner;
    const std::vector<char> tied = TiedClasses(models, votes, winner);
    // Classes of equal votes and sizes: the row goes to the one whose
    // nearest term outside it lies nearest, not to the first by value.
    const int nearest = NearestClass(models, distances, rule, tied, true);
    return nearest >= 0 ? nearest : winner;
}

int ClassWithoutVotes(const ClassModels& models, const std::vector<double>& distances, const PredictionRule& rule)
{
    // When this search finds nothing, no term votes at all, so the one below finds nothing either
    // and the majority is returned.
    if (rule.nearest) {
        const int nearest = NearestClass(models, distances, rule);
        if (nearest >= 0)
            return nearest;
    }
    // Of classes as large as the majority, the one of the nearest term:
    // the order of the values says nothing of the row.
    std::vector<char> largest(models.classes.size(), 0);
    int tied = 0;
    for (std::size_t c = 0; c < models.classes.size(); ++c) {
        largest[c] = models.classes[c].trainingRows == models.classes[models.majority].trainingRows;
        tied += largest[c];
    }
    // The majority class counts itself, so more than one means another class is as large.
    if (tied > 1) {
        const int nearest = NearestClass(models, distances, rule, largest);
        if (nearest >= 0)
            return nearest;
    }
    return models.majority;
}

int PredictClassFrom(const ClassModels& models, const std::vector<double>& distances, const PredictionRule& rule)
{
    return PredictClassFrom(models, distances, TermVotes(models, rule), rule);
}

int PredictClassFrom(const ClassModels& models, const std::vector<double>& distances,
                     const std::vector<double>& termVotes, const PredictionRule& rule)
{
    // The fallback runs only when no class scored; a tie between scored classes is already settled
    // here.
    const int voted = ClassOfVotes(models, ClassVotes(models, distances, termVotes, rule), distances, rule);
    return voted >= 0 ? voted : ClassWithoutVotes(models, distances, rule);
}

}  // namespace torv
