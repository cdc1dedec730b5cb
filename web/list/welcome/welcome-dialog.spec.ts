import { WELCOME_DIALOG_CHECKED_KEY, WelcomeDialogDecision } from './welcome-dialog';

function sessionStorageStandIn(values: Record<string, string> = {}) {
  const items = new Map(Object.entries(values));
  return { getItem: (key: string) => items.get(key) ?? null, setItem: (key: string, value: string) => void items.set(key, value), items };
}

describe('WelcomeDialogDecision', () => {
  it('opens once a session and marks the session', () => {
    const session = sessionStorageStandIn();
    const decision = new WelcomeDialogDecision(session);
    expect(decision.shouldOpen(false)).toBe(true);
    expect(decision.shouldOpen(false)).toBe(false);
    expect(session.items.get(WELCOME_DIALOG_CHECKED_KEY)).toBe('true');
    expect(new WelcomeDialogDecision(session).shouldOpen(false)).toBe(false);
  });

  it('never opens once dismissed for good, and a dismissal does not use up the session', () => {
    const session = sessionStorageStandIn();
    const decision = new WelcomeDialogDecision(session);
    expect(decision.shouldOpen(true)).toBe(false);
    expect(decision.welcomeDialogChecked).toBe(false);
  });
});
