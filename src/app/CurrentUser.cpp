/*
 * Defines the one global user record, with every permission denied at first.
 */
#include "app/CurrentUser.h"

TCurrentUser CurrentUser;
