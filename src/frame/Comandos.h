#pragma once

#include <vector>

#include <QString>

/// What a main-menu entry is.
enum class TipoItem
{
    Submenu,
    Comando,   ///< opens its form through OpArquivos
    Separador,
    Sair,      ///< closes the main form
};

/// How the company switch (paper or NF-e company) treats an entry at every activation of the
/// main form. "Visible" alone leaves the enabled state alone.
enum class TrocaEmpresa
{
    Nenhuma,          ///< not touched
    Papel,            ///< paper: visible and enabled; NF-e: hidden and disabled
    PapelVisivel,     ///< paper: visible; NF-e: hidden
    NFe,              ///< NF-e: visible and enabled; paper: hidden and disabled
    NFeVisivel,       ///< NF-e: visible; paper: hidden
    OcultoNoPapel,    ///< paper: hidden; NF-e: not touched
    SempreVisivel,    ///< visible for both
};

/// One entry of the main menu, which is the program's command table: the entry's name is also
/// the transaction code of the rights check and the command under which a subsystem registers
/// the form it opens (RegistraFormulario).
struct ItemMenu
{
    const char *nome;    ///< component name: "FAT020101", "N28", "ABE05"
    const char *pai;     ///< name of the submenu that holds it; "" for the menu bar
    TipoItem tipo;
    const char *titulo;  ///< caption ("&" marks the accelerator); "" for separators
    const char *dica;    ///< hint shown in the status bar; "" for none
    bool oculto;         ///< stored state before the company switch
    bool desabilitado;   ///< stored state before the access definition
    TrocaEmpresa troca;
};

/// Every entry, in display order (parents before their children).
const std::vector<ItemMenu> &TabelaComandos();
/// The entry of a name (exact, case-sensitive); null when there is none.
const ItemMenu *ItemDoMenu(const QString &nome);
/// The entries that open a form (the 62 commands), in display order.
std::vector<const ItemMenu *> ComandosDoMenu();

/// Visible and enabled state of an entry after the company switch for a paper or NF-e company,
/// starting from the given state.
void AplicaTrocaEmpresa(const ItemMenu &item, bool empresaNFe, bool &visivel, bool &habilitado);
