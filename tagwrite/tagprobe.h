#pragma once

#include "tagwrite/tagset.h"

#include <QString>

// Whether ExifTool knows and can write the tags named by its own names, with
// their values: asked once before a run, on a file that is not there, so
// that nothing is read or written. ExifTool warns of a name it does not
// know, a tag it cannot write, or a value the tag cannot take, and then has
// nothing to do.
namespace bw {

// ExifTool's words about the first tag it refuses, naming it; empty when it
// takes them all. Waits for ExifTool (a fraction of a second): asked only
// for tags the tag table does not know, which only the command line names.
QString exifToolRefusal(const QString& program, const TagSet& tags);

} // namespace bw
