import { signal, type Provider } from '@angular/core';

import { APP_STATE, AUTHENTICATION, USER_GROUPS, type AppState, type Authentication, type UserGroups } from './session-services';

// Until sign-in is built, the guards read these stand-ins: nobody is ever signed in, so an
// edition that forces sign-in sends every working area to "/login". Sign-in replaces all three.

/** Only the ready flag; the machine id is fixed by sign-in. */
class StandInAppState implements AppState {
  private readonly ready = signal(false);
  readonly applicationReady = this.ready.asReadonly();
  readonly machineId = signal<string | undefined>(undefined).asReadonly();

  markApplicationReady(): void {
    this.ready.set(true);
  }
}

/** There is no stored session to restore. */
class StandInAuthentication implements Authentication {
  async initialize(): Promise<void> {}
}

class StandInUserGroups implements UserGroups {
  async getUserGroups(): Promise<string[]> {
    throw new Error('No user is signed in');
  }
}

/** The session tokens the guards read, before sign-in provides the real services. */
export function provideSessionStandIns(): Provider[] {
  return [
    { provide: APP_STATE, useClass: StandInAppState },
    { provide: AUTHENTICATION, useClass: StandInAuthentication },
    { provide: USER_GROUPS, useClass: StandInUserGroups },
  ];
}
