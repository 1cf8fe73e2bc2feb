#pragma once
// Builders of the quiz's own panels (pause, fail, end of run); each starts hidden.
namespace ink {

class Node;
class QuizPauseDialog;
class QuizFailDialog;
class QuizAccountDialog;

QuizPauseDialog* BuildQuizPauseDialog(Node* parent);
QuizFailDialog* BuildQuizFailDialog(Node* parent);
QuizAccountDialog* BuildQuizAccountDialog(Node* parent);

}  // namespace ink
