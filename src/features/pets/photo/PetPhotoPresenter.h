#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

class PetPhotoRequest;
class PetPhotoStore;
class QWidget;

/**
 * Opens the file chooser and the photo editor for PetPhotoActions, without waiting for them.
 * Tests put their own in place, so no real dialog opens.
 */
class PetPhotoPresenter
{
public:
    virtual ~PetPhotoPresenter();

    /** The chosen file, or none when the chooser was cancelled. */
    using Chosen = std::function<void(const std::optional<QString> &path)>;

    /** One existing image file, starting in the pictures folder; `chosen` runs once. */
    virtual void chooseFile(QWidget *host, Chosen chosen);
    /** The editor for an edit request; `closed` runs once it closed, saved or not. */
    virtual void openEditor(QWidget *host, const PetPhotoRequest &request, PetPhotoStore &photos,
                            std::function<void()> closed);

    static QString chooserTitle();
    /** "Bilder (*.jpg *.png …)": every type the image reader reads. */
    static QString imageFilter();
};
