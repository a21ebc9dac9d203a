#pragma once

class QLineEdit;
class QWidget;
struct ContextoLogin;

/// The lookups of a list's code filters. Each fills the code editor and its name field only
/// when an entry was chosen (code above 0); otherwise both stay as they were. The focus
/// returns to the code editor.
namespace PesquisaFiltro {
/// F1 or the button beside the company code: the company lookup; the name field gets the
/// company's short name, or its full name when `nomeCompleto`.
void empresa(QWidget *owner, QLineEdit *codigo, QLineEdit *nome, bool nomeCompleto = false);
/// F1 (or the button): the client lookup; F2: the contains search of key "C". Other keys: nothing.
void cliente(QWidget *owner, int tecla, QLineEdit *codigo, QLineEdit *nome);
/// The keyed client search limited to the clients the logged user may see: F1 (or the button)
/// "Iniciais", F2 "Inteligente", key "C", with the user's seller, group and attendant of
/// `contexto` as the search's restriction. A client chosen fills the code and the name and,
/// when `codVen` is given, the client's seller; answers whether a client was chosen.
bool clienteDoUsuario(QWidget *owner, int tecla, QLineEdit *codigo, QLineEdit *nome, const ContextoLogin &contexto,
                      int *codVen = nullptr);
/// F1 (or the button): the seller lookup; F2: the contains search of key "V". The name field
/// gets the seller's short name.
void vendedor(QWidget *owner, int tecla, QLineEdit *codigo, QLineEdit *nome);
/// F1 (or the button): the keyed search of key "F" that starts with the typed text; F2: the one
/// that contains it. The name field gets the supplier's short name. Other keys: nothing.
void fornecedor(QWidget *owner, int tecla, QLineEdit *codigo, QLineEdit *nome);
/// F1 or the button: the bank lookup (narrowed by the restricted company mode).
void banco(QWidget *owner, QLineEdit *codigo, QLineEdit *nome);
}
