#pragma once

#include <functional>
#include <vector>

#include <QHash>
#include <QString>
#include <QWidget>

#include "frame/Comandos.h"

class QLabel;
class QProgressBar;

/// Sets the enabled state of one main-menu entry (by its name); the main window supplies it.
using HabilitaItem = std::function<void(const QString &nome, bool habilitado)>;

/// Enabled state that the access definition gives one menu entry.
struct AcessoDoItem
{
    QString nome;
    bool habilitado = false;
    int topo = 0; ///< index of the top-level entry it belongs to
};

/// The entries of the menu table whose enabled state the access definition sets, in menu
/// order, for the logged user (the session's codUsu and codGUs) and the group's rights. A submenu is
/// enabled when allowed and then its entries are decided the same way; a denied submenu is
/// disabled and its entries are left out (left as they are). The descent stops at the sixth
/// level, where only entries without sub-entries are set.
std::vector<AcessoDoItem> AcessosDoMenu(const std::vector<ItemMenu> &tabela,
                                        const QHash<QString, QString> &acessosDoGrupo);

/// "Aguarde. Definindo Acessos ...": a borderless window over the main window with a
/// progress bar, shown while every main-menu entry is enabled or disabled by the rights of
/// the logged user's group in the session's module.
class TfmManDef : public QWidget
{
    Q_OBJECT
public:
    explicit TfmManDef(QWidget *principal);

    /// Shows the window, decides every entry of TabelaComandos() and hands each to `habilita`.
    /// Throws DbError when the group's rights cannot be read.
    void Executa(const HabilitaItem &habilita);

    QLabel *lbAguarde = nullptr;
    QProgressBar *pbAcessos = nullptr;

private:
    QWidget *m_principal = nullptr;
};

/// Runs the access definition after a login: creates TfmManDef over the main window, lets it
/// set every menu entry through `habilita`, and frees it.
void DefineAcessosDoMenu(QWidget *principal, const HabilitaItem &habilita);
