#pragma once

#include <vector>

#include "ClassModels.h"

namespace torv {

// How a row's class is chosen from the models' terms.
//
// By default a row goes to the class whose terms that cover it have the
// largest rank sum: every covering term is a region of its class that
// holds that many training rows, so two terms of one class count more than
// one of the same size. A row no term covers goes to the training majority.
struct PredictionRule {
    // Terms of a lower rank take no part: a term of one or two rows is more
    // often a stray row than a region of its class.
    int minRank = 0;
    // A row no term covers goes to the class of the nearest term instead
    // of the majority.
    bool nearest = false;
    // When above 0, every term votes, with its rank over its class's
    // training rows, weighted by exp(-d / soft) for the distance d of the
    // row from it (0 inside): near misses count, and classes of different
    // sizes weigh alike.
    double soft = 0.0;
    // A term's vote is its rank times the lower bound of the 95% Wilson
    // interval of its precision over the training rows: a term of two rows
    // is a weaker witness than its rank alone says.
    bool confidence = false;

    bool operator==(const PredictionRule&) const = default;
};

// The least rank of the model's terms that vote under the rule: its
// min-rank, but never above the model's highest rank, so that a class of
// small terms still votes with its largest.
unsigned LeastVotingRank(const Model& model, const PredictionRule& rule);

// How far a row lies outside a term: per factor, how far its value lies
// beyond the nearer end, over the column's spread, summed; 0 inside.
double DistanceFromTerm(const Term& term, const std::vector<double>& row, const std::vector<double>& columnSpread);

// What a term weighs in a vote under the rule: its rank, or with
// confidence its rank times the bound, rounded to 1/1024 so that hard
// votes added and taken away one by one stay exact.
double TermVote(const Term& term, const PredictionRule& rule);
// Every term's vote, class after class as TermDistances: found once for
// the many rows one rule predicts.
std::vector<double> TermVotes(const ClassModels& models, const PredictionRule& rule);

// The index of the predicted class.
int PredictClass(const ClassModels& models, const std::vector<double>& row, const PredictionRule& rule);

// The distance of a row from every term of the models, class after class:
// what every rule predicts from, found once for several rules.
std::vector<double> TermDistances(const ClassModels& models, const std::vector<double>& row);
int PredictClassFrom(const ClassModels& models, const std::vector<double>& termDistances, const PredictionRule& rule);
int PredictClassFrom(const ClassModels& models, const std::vector<double>& termDistances,
                     const std::vector<double>& termVotes, const PredictionRule& rule);

// Each class's vote for a row, what the prediction weighs: the rank sum of
// its terms that cover the row, or with soft the sum of their weighted
// ranks over its training rows; terms below the rule's rank take no part.
// All 0 when no term votes.
std::vector<double> ClassVotes(const ClassModels& models, const std::vector<double>& termDistances,
                               const PredictionRule& rule);
std::vector<double> ClassVotes(const ClassModels& models, const std::vector<double>& termDistances,
                               const std::vector<double>& termVotes, const PredictionRule& rule);

// The two steps of PredictClassFrom. The class of the largest vote, of
// equal ones the class with more training rows, then the earlier; -1 when
// no class has a vote.
int ClassOfVotes(const ClassModels& models, const std::vector<double>& votes);
// The classes that tie with the winner of the votes, in votes and in
// training rows; empty when none does.
std::vector<char> TiedClasses(const ClassModels& models, const std::vector<double>& votes, int winner);
// Whether TiedClasses would name any, without making the list: asked for
// every row again and again while terms are weighed.
bool AnyTiedClasses(const ClassModels& models, const std::vector<double>& votes, int winner);
// As ClassOfVotes, but of classes tied in votes and training rows, the one
// of the nearest voting term that does not cover the row (of equally near
// ones, as ClassWithoutVotes); the earlier only when that too is a tie.
int ClassOfVotes(const ClassModels& models, const std::vector<double>& votes, const std::vector<double>& termDistances,
                 const PredictionRule& rule);
// The class of a row no term votes for: with nearest the class of the
// nearest voting term, else the majority (of equally large classes, the
// one of the nearest term). Of equally near terms the higher rank wins,
// then the class with more training rows.
int ClassWithoutVotes(const ClassModels& models, const std::vector<double>& termDistances, const PredictionRule& rule);

}  // namespace torv
